#!/bin/sh
# Runs the command in a mount namespace of its own, where its tests may mount
# a small filesystem (SmallDisk.h); as root with unshare -m, else in a user
# namespace with unshare -Urm. Where neither can be had the command runs as
# it is, and those tests skip, saying why.
if unshare -m true 2>/dev/null; then
  exec unshare -m --propagation private "$@"
fi
if unshare -Urm true 2>/dev/null; then
  exec unshare -Urm --propagation private "$@"
fi
exec "$@"
