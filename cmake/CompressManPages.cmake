# CPack pre-build script: compresses the staged manual pages (gzip -9n, as Debian keeps them).
file(GLOB_RECURSE _zk_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(_zk_page ${_zk_pages})
  execute_process(COMMAND gzip -9nf "${_zk_page}" RESULT_VARIABLE _zk_result)
  if(NOT _zk_result EQUAL 0)
    message(FATAL_ERROR "cannot compress ${_zk_page}")
  endif()
endforeach()
