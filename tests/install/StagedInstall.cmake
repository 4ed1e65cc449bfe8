# Installs the build into a staging directory (DESTDIR, as a package build does) and
# starts the installed command line there with an empty home: everything must land under
# the prefix, and the program must lay out the user's directory from what it ships.
#   cmake -DBUILD_DIR=<build> -DSTAGE=<empty dir to use> -P StagedInstall.cmake
foreach(var BUILD_DIR STAGE)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/root ${STAGE}/home)

execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}/root
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed:\n${out}")
endif()

file(GLOB top RELATIVE ${STAGE}/root ${STAGE}/root/*)
if(NOT top STREQUAL "usr")
  message(FATAL_ERROR "installed outside the prefix: ${top}")
endif()

# The installed program looks beside itself, in <prefix>/share/korvelta.
set(shared ${STAGE}/root/usr/share/korvelta)
foreach(file Reports/采购进货.kvr Excel/商品资料模板.xlsx Excel/往来单位模板.xlsx Excel/职员模板.xlsx)
  if(NOT EXISTS ${shared}/${file})
    message(FATAL_ERROR "not installed: share/korvelta/${file}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KORVELTA_HOME --unset=KORVELTA_PASSWORD
                        HOME=${STAGE}/home XDG_DATA_HOME=${STAGE}/home/data QT_QPA_PLATFORM=offscreen
                        ${STAGE}/root/usr/bin/korvelta-cli sets list
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed korvelta-cli failed:\n${out}")
endif()
foreach(file Excel/商品资料模板.xlsx Reports/采购进货.kvr data/默认账套.db)
  if(NOT EXISTS ${STAGE}/home/data/korvelta/${file})
    message(FATAL_ERROR "the installed program did not lay out ${file} in the user's directory")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
