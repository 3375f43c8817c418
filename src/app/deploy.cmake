# Working folder, tools and carried files.
target_sources(vd_core PRIVATE
    app/WorkFolder.cpp
    app/ToolDeployer.cpp
    app/SubtitleDefaults.cpp
)
