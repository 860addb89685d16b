#!/bin/sh
# Runs a command without root's override of file permissions, so that a
# read-only directory stops it as it stops any user. Others run it as is.
if [ "$(id -u)" -eq 0 ]; then
    exec capsh --drop=cap_dac_override,cap_dac_read_search,cap_fowner -- -c 'exec "$@"' sh "$@"
fi
exec "$@"
