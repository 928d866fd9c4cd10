#pragma once
// A window class with the main window's fields and handlers that loads
// nothing by itself, so that a changed definition can be loaded into it.

#include <stdexcept>
#include <string>

#include "components/definition/component_reader.h"
#include "components/definition/component_writer.h"
#include "components/loader/form_loader.h"
#include "window_fixture.h"

namespace window_test {

// The main window's fields and handlers in a class that loads nothing by
// itself, so that a changed definition can be loaded into it.
class TTestForm : public components::TForm {
    Q_OBJECT
    Q_PROPERTY(components::TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(components::TEdit* Edit1 MEMBER Edit1)
    Q_PROPERTY(components::TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(components::TEdit* Edit2 MEMBER Edit2)
    Q_PROPERTY(components::TButton* Button1 MEMBER Button1)
    Q_PROPERTY(components::TButton* Button2 MEMBER Button2)
    Q_PROPERTY(components::TLabel* Label3 MEMBER Label3)
    Q_PROPERTY(components::TImage* Image1 MEMBER Image1)

public:
    components::TLabel* Label1 = nullptr;
    components::TEdit* Edit1 = nullptr;
    components::TLabel* Label2 = nullptr;
    components::TEdit* Edit2 = nullptr;
    components::TButton* Button1 = nullptr;
    components::TButton* Button2 = nullptr;
    components::TLabel* Label3 = nullptr;
    components::TImage* Image1 = nullptr;
    int clicks = 0;

    Q_INVOKABLE void Button1Click(components::TObject*) { ++clicks; }
    Q_INVOKABLE void Button2Click(components::TObject*) {}
    Q_INVOKABLE void NotAHandler(int) {}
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
