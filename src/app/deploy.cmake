# Working folder, tools and carried files.
target_sources(vd_core PRIVATE
    app/WorkFolder.cpp
    app/ToolDeployer.cpp
    app/SubtitleDefaults.cpp
    app/Deployment.cpp
    app/SingleInstance.cpp
    app/SourceBundle.cpp
)

# The pictures are our own, drawn at build time by vd-artwork.
add_executable(vd-artwork tools/artwork/main.cpp)
target_include_directories(vd-artwork PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vd-artwork PRIVATE Qt6::Gui)
# A build tool: kept apart from the programs that the app deploys.
set_target_properties(vd-artwork PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/artwork-tool)

set(vd_carried_dir ${CMAKE_CURRENT_BINARY_DIR}/carried)
set(vd_font_dir /usr/share/fonts/truetype/ttf-bitstream-vera)
set(vd_pictures
    Fond.jpg Form1_glassy.jpg Form6_glassy.jpg
    Form7_glassy1.jpg Form7_glassy2.jpg Form7_glassy3.jpg
    Fond_PocketPC.jpg EcranPDA.jpg)
foreach(button PDA_Normal PDA_Droite PDA_Gauche VGA Smartphone H340 Archos Palm Screen
        HomeCinema AV300 AV400 AV500 AV700 A404 A504 A604 Gmini400 HighDefinitionTV PMP
        ArchosTV Projo)
    list(APPEND vd_pictures ${button}.bmp ${button}_over.bmp)
endforeach()
list(TRANSFORM vd_pictures PREPEND ${vd_carried_dir}/)
add_custom_command(OUTPUT ${vd_pictures}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:vd-artwork> ${vd_carried_dir} ${vd_font_dir}
    DEPENDS vd-artwork
    COMMENT "Drawing the pictures"
    VERBATIM)
set(vd_carried_built ${vd_pictures})

# The subtitle font, taken from Debian's ttf-bitstream-vera when the build runs.
set(vd_carried_copies)
if(EXISTS ${vd_font_dir}/Vera.ttf)
    list(APPEND vd_carried_copies ${vd_font_dir}/Vera.ttf)
else()
    message(WARNING "ttf-bitstream-vera is not installed: Vera.ttf is not carried, "
                    "subtitles use a system font")
endif()
file(GLOB vd_languages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/lang/*.ini)
list(APPEND vd_carried_copies ${vd_languages}
    ${PROJECT_SOURCE_DIR}/resources/Changelog.txt ${PROJECT_SOURCE_DIR}/resources/Guide.html)
# Copied beside the pictures: the source bundle below carries the same texts under their
# own paths, and a file takes only one name in the resources.
foreach(file ${vd_carried_copies})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${vd_carried_dir}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${vd_carried_dir}/${name}
        DEPENDS ${file}
        VERBATIM)
    list(APPEND vd_carried_built ${vd_carried_dir}/${name})
endforeach()

# Carried files are stored as they are: they are written out at every start.
qt_add_resources(vd_core vd_carried PREFIX /carried BASE ${vd_carried_dir}
    FILES ${vd_carried_built} OPTIONS --no-compress)

# The project's own files, exported on request with their relative paths.
file(GLOB_RECURSE vd_bundle CONFIGURE_DEPENDS LIST_DIRECTORIES false
    RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/src/* ${PROJECT_SOURCE_DIR}/tests/*
    ${PROJECT_SOURCE_DIR}/scripts/* ${PROJECT_SOURCE_DIR}/resources/*)
# Editor and patch leftovers are not part of the project.
list(FILTER vd_bundle EXCLUDE REGEX "(^|/)\\.|~$|\\.(swp|orig|rej)$")
foreach(top CMakeLists.txt README.md CONTRIBUTING.md .clang-format)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${top})
        list(APPEND vd_bundle ${top})
    endif()
endforeach()
list(TRANSFORM vd_bundle PREPEND ${PROJECT_SOURCE_DIR}/)
qt_add_resources(vd_core vd_sources PREFIX /sources BASE ${PROJECT_SOURCE_DIR}
    FILES ${vd_bundle})
