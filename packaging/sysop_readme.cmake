# Writes the SysOp README of the package: packaging/README.head.md, then the README's sections
# for SysOps, from "## Running it from your BBS" up to "## Layout" (the sections before and
# from there on are for those who build and work on the project).
#   cmake -DREADME=README.md -DHEAD=README.head.md -DOUTPUT=out.md -P sysop_readme.cmake
file(READ "${README}" readme)
file(READ "${HEAD}" head)
string(FIND "${readme}" "\n## Running it from your BBS\n" first)
string(FIND "${readme}" "\n## Layout\n" last)
if(first EQUAL -1 OR last EQUAL -1 OR last LESS first)
  message(FATAL_ERROR "${README}: the SysOp sections are not where they were")
endif()
math(EXPR first "${first} + 1")
math(EXPR length "${last} - ${first}")
string(SUBSTRING "${readme}" ${first} ${length} sections)
# A SysOp has the installed programs, not the source tree and its scripts.
foreach(tree_only "scripts/" "cmake --build" "](tests/" "](demo/")
  string(FIND "${sections}" "${tree_only}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${README}: a SysOp section mentions ${tree_only}")
  endif()
endforeach()
file(WRITE "${OUTPUT}.new" "${head}${sections}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
