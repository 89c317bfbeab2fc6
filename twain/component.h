#pragma once
// What the parameters object knows of its owner: a chain of components, some of which are
// windowed controls with a window once it has been created.

#include "platform/window_handle.h"

namespace twain {

class TIEComponent {
  public:
    virtual ~TIEComponent() = default;
    virtual TIEComponent* Owner() const { return nullptr; }
    virtual bool IsWindowedControl() const { return false; }
    // The control's window, kNoWindow while it has not been created.
    virtual platform::WindowHandle WindowHandle() const { return platform::kNoWindow; }
};

}  // namespace twain
