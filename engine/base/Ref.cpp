#include "engine/base/Ref.h"

#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    if (count_ == 0) {
        // An unbalanced release is a bug elsewhere; deleting here could free a stack object.
        if (logOnce("Ref::release unowned")) logError("Ref::release on an object nobody retained");
        return;
    }
    if (--count_ == 0) delete this;
}

} // namespace engine
