# The package's README is for SysOps: the sections on running the door, and nothing of the
# source tree (scripts/demo.sh, scripts/test.sh, building).
#   cmake -DREADME=build/packaging/README.md -P check_sysop_readme.cmake
if(NOT EXISTS "${README}")
  message(FATAL_ERROR "${README} was not made")
endif()
file(READ "${README}" text)
foreach(wanted "## Running it from your BBS" "## Where to start the door"
        "## Several nodes on one data directory" "## Where failures are found"
        "## Results bulletins and the web page" "man ballotix" "/usr/share/ballotix/demo")
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${README} lacks \"${wanted}\"")
  endif()
endforeach()
foreach(unwanted "scripts/demo.sh" "scripts/test.sh" "scripts/" "## Set-up" "## Installing"
        "## Layout" "cmake -S")
  string(FIND "${text}" "${unwanted}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${README} holds \"${unwanted}\", which is not for SysOps")
  endif()
endforeach()
