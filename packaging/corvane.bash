# Bash completion for corvane: its subcommands and their options, read from
# the program's own --help, and alias names from the alias file.

_corvane_alias_names() {
  local file="${CORVANE_ALIASES:-${XDG_CONFIG_HOME:-$HOME/.config}/corvane/aliases.ini}"
  [ -r "$file" ] || return 0
  awk -F= '/^[[:space:]]*[#;[]/ || NF < 2 { next } { gsub(/^[[:space:]]+|[[:space:]]+$/, "", $1); if ($1 != "") print $1 }' "$file"
}

# The words `corvane [COMMAND] --help` lists: subcommands, or options.
_corvane_help_words() {
  local what="$1"
  shift
  "${COMP_WORDS[0]}" "$@" --help 2>/dev/null | awk -v what="$what" '
    /^Subcommands:/ { section = "commands"; next }
    /^(Options|Positionals):/ { section = "options"; next }
    /^[^ ]/ { section = "" }
    section == "commands" && what == "commands" && $1 !~ /^-/ { print $1 }
    section == "options" && what == "options" {
      n = split($1, names, ",")
      for (i = 1; i <= n; ++i) if (names[i] ~ /^--/) print names[i]
    }'
}

_corvane() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
  local command="" word before=""
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case "$word" in -*) ;; *) [ -z "$command" ] && [ "$before" != --alias ] && command="$word" ;; esac
    before="$word"
  done
  case "$prev" in
    --exclude)
      mapfile -t COMPREPLY < <(compgen -W "$(_corvane_alias_names)" -- "$cur")
      return ;;
    --from|--to|--form)
      local names=""
      for word in $(_corvane_alias_names); do names+=" :$word:"; done
      [ "$prev" = --from ] || names+=" ALL"
      mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
      return ;;
    --alias)
      [ "$command" = install ] && return
      compopt -o nospace 2>/dev/null
      local names=""
      for word in $(_corvane_alias_names); do names+=" $word="; done
      mapfile -t COMPREPLY < <(compgen -W "$names" -- "$cur")
      return ;;
    --transcript)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return ;;
  esac
  if [[ "$cur" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_corvane_help_words options $command)" -- "$cur")
  elif [ -z "$command" ]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_corvane_help_words commands)" -- "$cur")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}
complete -F _corvane corvane
