# fish completion for vrek: its commands, the flags of each, the command names
# after `help`, and file names after --config.

# The words typed after `vrek`, the value after --config left out.
function __vrek_typed
    set -l value_next 0
    for word in (commandline -opc)[2..-1]
        if test $value_next = 1
            set value_next 0
        else if test "$word" = --config
            set value_next 1
        else
            printf '%s\n' $word
        end
    end
end

# The command words typed so far: the flags left out too.
function __vrek_words
    for word in (__vrek_typed)
        string match -q -- '-*' $word; or printf '%s\n' $word
    end
end

# Whether --toggle was typed: the root alone takes it, so no command may
# follow, and `help` would refuse it too.
function __vrek_toggled
    for word in (__vrek_typed)
        string match -qr -- '^(--toggle(=.*)?|-[^-=]*t.*)$' $word; and return 0
    end
    return 1
end

function __vrek_no_command
    test (count (__vrek_words)) -eq 0
end

function __vrek_after_help
    set -l words (__vrek_words)
    test (count $words) -eq 1; and test $words[1] = help
end

function __vrek_command_may_follow
    not __vrek_toggled; and begin
        __vrek_no_command; or __vrek_after_help
    end
end

complete -c vrek -f
complete -c vrek -n __vrek_command_may_follow -a add -d 'save a new host profile from the entry form'
complete -c vrek -n __vrek_command_may_follow -a help -d 'print the help of a command'
complete -c vrek -n __vrek_command_may_follow -a load -d 'pick a saved host profile from a list'
complete -c vrek -l config -r -F -d 'configuration file'
complete -c vrek -s h -l help -d 'print the help of the command'
complete -c vrek -n __vrek_no_command -s t -l toggle -d 'accepted, has no effect'
