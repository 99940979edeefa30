# bash completion for vrek: its commands, the flags of each, the command names
# after `help`, and file names after --config.

_vrek() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  # The command words typed before the cursor; a flag's value is none.
  # Where COMP_WORDBREAKS holds "=", --config=file comes as three words.
  # A --toggle before the cursor leaves no command to offer: the root alone
  # takes it, and no subcommand does.
  local -a words=()
  local i word toggled=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == --toggle || $word == --toggle=* || $word =~ ^-[^-=]*t ]]; then toggled=1; fi
    if [[ $word == -* && ${COMP_WORDS[i + 1]} == = ]]; then
      ((i += 2))
    elif [[ $word == --config ]]; then
      ((i++))
    elif [[ $word != -* ]]; then
      words+=("$word")
    fi
  done

  # Right after "--config=", bash gives "=" as the word at the cursor, while
  # its reply replaces only what follows the "=".
  if [[ $cur == = && $prev == --config ]]; then cur=; fi
  if [[ $prev == --config || ($prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --config) ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
  fi
  if [[ $cur == --config=* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -P --config= -- "${cur#--config=}")
    return 0
  fi

  local candidates
  if [[ $cur == -* ]]; then
    candidates="--config --help -h"
    if ((${#words[@]} == 0)); then candidates+=" --toggle -t"; fi
  elif ((toggled == 0)) && { ((${#words[@]} == 0)) || [[ ${#words[@]} -eq 1 && ${words[0]} == help ]]; }; then
    candidates="add help load"
  else
    return 0
  fi
  mapfile -t COMPREPLY < <(compgen -W "$candidates" -- "$cur")
}

complete -F _vrek vrek
