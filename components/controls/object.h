#pragma once
// TObject: the root of the component layer's own classes, the window and
// every control. Event handlers are told the object that raised the event
// as a TObject. It is the layer's own, not a toolkit's object: nothing of a
// platform's object model (Qt's meta-object, a window procedure) stands in
// for it.

namespace components {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

}  // namespace components
