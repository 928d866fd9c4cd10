#pragma once
// A window class with the main window's fields and handlers that loads
// nothing by itself, so that a changed definition can be loaded into it.

#include <stdexcept>
#include <string>

#include "components/definition/component_reader.h"
#include "components/definition/component_writer.h"
#include "components/loader/form_loader.h"
#include "ui/Unit1_form.h"
#include "tests/ui/window_fixture.h"

namespace window_test {

// The main window's fields (written from its definition, as TForm1's are)
// and handlers in a class that loads nothing by itself, so that a changed
// definition can be loaded into it. It also publishes a method that is not
// an event handler.
class TTestForm : public TForm1Fields<TTestForm> {
public:
    int clicks = 0;

    void Button1Click(components::TObject*) { ++clicks; }
    void Button2Click(components::TObject*) {}
    void NotAHandler(int) {}

    const components::TFormClass& Class() const override {
        static constexpr components::THandlerBinding kHandlers[] = {components::OtherMethod("NotAHandler")};
        static constexpr components::TFormClass kClass{{}, kHandlers, &TForm1Fields<TTestForm>::StaticClass};
        return kClass;
    }
};

// The embedded definition, of class TTestForm.
inline components::ComponentRecord RealDefinition() {
    components::ComponentRecord record = components::ReadComponentStream(EmbeddedDefinition());
    record.ClassName = "TTestForm";
    return record;
}

inline components::ComponentRecord& Child(components::ComponentRecord& root, const std::string& name) {
    for (components::ComponentRecord& c : root.Children)
        if (c.Name == name) return c;
    throw std::runtime_error("no control " + name);
}

inline void Load(components::TForm& form, const components::ComponentRecord& record) {
    const components::StreamWriteResult stream = components::WriteComponentStream(record);
    if (!stream.Error.empty()) throw std::runtime_error(stream.Error);
    components::LoadForm(form, stream.Bytes, Screen(96));
}

}  // namespace window_test
