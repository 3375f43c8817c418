# Stored choices, settings files, language files, command line.
target_sources(vd_core PRIVATE
    settings/ProfileFile.cpp
    settings/SettingsFile.cpp
    settings/RegistryConfig.cpp
    lang/LanguageFile.cpp
    app/CommandLine.cpp
)
