# Source analysis: identification, DVD titles and source selection rules, file information.
target_sources(vd_core PRIVATE
    media/MediaInfo.cpp
    media/DvdTitle.cpp
    media/FileInfo.cpp
)
