#include "components/loader/control_registry.h"

#include <array>

#include "components/controls/button.h"
#include "components/controls/edit.h"
#include "components/controls/image.h"
#include "components/controls/label.h"

namespace components {
namespace {

struct ControlClass {
    std::string_view Name;
    TControl* (*Create)(QWidget* parent);
};

template <class T>
TControl* Make(QWidget* parent) {
    return new T(parent);
}

constexpr std::array<ControlClass, 4> kClasses{{
    {"TLabel", &Make<TLabel>},
    {"TEdit", &Make<TEdit>},
    {"TButton", &Make<TButton>},
    {"TImage", &Make<TImage>},
}};

}  // namespace

TControl* CreateControl(std::string_view className, QWidget* parent) {
    for (const ControlClass& c : kClasses)
        if (c.Name == className) return c.Create(parent);
    return nullptr;
}

}  // namespace components
