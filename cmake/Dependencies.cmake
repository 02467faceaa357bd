# Imported targets for the cross-built dependencies in ORVA_DEPS.
set(_dcmtk ${ORVA_DEPS}/dcmtk-3.6.7/install)
set(_ojp ${ORVA_DEPS}/openjpeg-2/install)
set(_txml ${ORVA_DEPS}/tinyxml-2.6.2/install)
foreach(d ${_dcmtk} ${_ojp} ${_txml})
  if(NOT EXISTS ${d})
    message(FATAL_ERROR "${d} is missing: run tools/bootstrap.sh")
  endif()
endforeach()

# zlib linked in, so that no zlib1.dll has to travel with the program (Wine brings its own).
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

add_library(dcmtk INTERFACE)
target_include_directories(dcmtk SYSTEM INTERFACE ${_dcmtk}/include)
set(_dcmtk_libs dcmsr dcmjpls dcmtkcharls dcmjpeg ijg8 ijg12 ijg16 dcmimage dcmimgle dcmdata oflog ofstd)
foreach(l ${_dcmtk_libs})
  target_link_libraries(dcmtk INTERFACE ${_dcmtk}/lib/lib${l}.a)
endforeach()
target_link_libraries(dcmtk INTERFACE ZLIB::ZLIB ws2_32 netapi32 wsock32 iphlpapi rpcrt4)

file(GLOB _ojp_inc LIST_DIRECTORIES true ${_ojp}/include/openjpeg-*)
add_library(openjpeg STATIC IMPORTED)
set_target_properties(openjpeg PROPERTIES IMPORTED_LOCATION ${_ojp}/lib/libopenjp2.a
                      INTERFACE_INCLUDE_DIRECTORIES ${_ojp_inc}
                      INTERFACE_COMPILE_DEFINITIONS OPJ_STATIC)

add_library(tinyxml STATIC IMPORTED)
set_target_properties(tinyxml PROPERTIES IMPORTED_LOCATION ${_txml}/lib/libtinyxml.a
                      INTERFACE_INCLUDE_DIRECTORIES ${_txml}/include
                      INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/nlohmann-include)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/nlohmann-include)
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/nlohmann-include)
