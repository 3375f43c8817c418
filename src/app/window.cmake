# The windows.
target_sources(vd_gui PRIVATE
    app/Placeholder.cpp
)
