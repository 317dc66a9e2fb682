# The order screen's pickers (HCP, product, template) and the template records, built into the
# order screen's library and its QML module: the order screen saves templates, the pickers lead to
# fresh order screens. Included by orderentry/screen/CMakeLists.txt before its module is made.
set(ORDERENTRY_PICKER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PickerList.h ${CMAKE_CURRENT_LIST_DIR}/PickerList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HcpChoice.h ${CMAKE_CURRENT_LIST_DIR}/HcpChoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProductChoice.h ${CMAKE_CURRENT_LIST_DIR}/ProductChoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TemplateSelection.h ${CMAKE_CURRENT_LIST_DIR}/TemplateSelection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OrderTemplates.h ${CMAKE_CURRENT_LIST_DIR}/OrderTemplates.cpp)
set(ORDERENTRY_PICKER_QML ${CMAKE_CURRENT_LIST_DIR}/PickerView.qml ${CMAKE_CURRENT_LIST_DIR}/PickerScopeBar.qml)
foreach(view PickerView.qml PickerScopeBar.qml)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/${view} PROPERTIES QT_RESOURCE_ALIAS ${view})
endforeach()
# The type registration names the headers by their file names.
include_directories(${CMAKE_CURRENT_LIST_DIR})
