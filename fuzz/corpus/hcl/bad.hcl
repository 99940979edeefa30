k = bare
