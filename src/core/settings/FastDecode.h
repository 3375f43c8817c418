#pragma once
// The stored speed choice "FastDecode" in the program key ("yes"/"no"; on when never
// stored): the encoder decodes and filters only what the device's small picture needs.
// It is read each time a task's script is built, not frozen into the task line, so the
// task-list files keep their form and a stored list encodes like any other.

namespace vd {

class Store;

inline constexpr const char* kFastDecodeName = "FastDecode";

// The stored choice; on when the store holds none or cannot be read.
bool fastDecodeChoice(const Store& store);
void storeFastDecodeChoice(Store& store, bool on);

} // namespace vd
