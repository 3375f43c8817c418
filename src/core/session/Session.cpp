#include "session/Session.h"

#include "platform/Store.h"

namespace vd {

Session::Session() : store_(std::make_unique<Store>()) {}

Session::~Session() = default;

} // namespace vd
