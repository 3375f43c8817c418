# The run report read back after a batch.
target_sources(vd_core PRIVATE
    run/RunReport.cpp
)
