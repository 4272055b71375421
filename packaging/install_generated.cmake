# Run at install time (see CMakeLists.txt): makes the manual pages from the installed programs'
# --help with help2man and compresses them and the changelog as Debian wants them (gzip -9n: no
# name or time stamp inside, so the same sources give the same files).
find_program(_help2man help2man)
find_program(_gzip gzip)
if(NOT _help2man)
  message(FATAL_ERROR "help2man is needed for the manual pages: apt-get install help2man")
endif()
if(NOT _gzip)
  message(FATAL_ERROR "gzip is needed for the manual pages")
endif()
file(MAKE_DIRECTORY "${_out}")

function(_compress from to)
  execute_process(COMMAND "${_gzip}" -9n -c "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${from}")
  endif()
endfunction()

set(_pages)
foreach(_program IN LISTS _programs)
  get_filename_component(_name "${_program}" NAME)
  if(_name STREQUAL "brindlemark")
    set(_what "trading journal for futures day traders")
  else()
    set(_what "set up, import, report and back up a Brindlemark journal without a window")
  endif()
  # The command-line tool prints its usage on standard error; no display is needed for either.
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
            "${_help2man}" --no-info --no-discard-stderr --section=1 "--name=${_what}"
            "--version-string=${_version}" "--output=${_out}/${_name}.1" "${_program}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${_program}: ${err}")
  endif()
  _compress("${_out}/${_name}.1" "${_out}/${_name}.1.gz")
  list(APPEND _pages "${_out}/${_name}.1.gz")
endforeach()
file(INSTALL ${_pages} DESTINATION "${_man_dest}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

_compress("${_src}/changelog" "${_out}/changelog.Debian.gz")
file(INSTALL "${_out}/changelog.Debian.gz" DESTINATION "${_doc_dest}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
