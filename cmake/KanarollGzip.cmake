# kanaroll_gzip(<target> <file>)
#   Makes <file>.gz beside <file> at build time, as Debian wants installed
#   manual pages and changelogs: best compression and no name or time stamp in
#   the header, so the same text always gives the same bytes. <target> is a
#   new target, built by default, that makes it.
function(kanaroll_gzip target file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -n -9 -f -k ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()
