# Stored choices, settings files, language files, command line.
target_sources(vd_core PRIVATE
)
