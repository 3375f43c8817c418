# Device profile and quality settings.
target_sources(vd_core PRIVATE
    jobs/DeviceProfile.cpp
    jobs/QualitySettings.cpp
)
