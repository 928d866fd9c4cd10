/*
 * Turns a component record tree into a live window: FormReader applies the records, then the
 * layout is scaled and the form told it is loaded. The control registry supplies creators and
 * setters, while Qt's meta-object of the window class supplies its fields and handlers. References
 * between controls are queued during the read and set once all controls exist. A failure throws
 * out at once, so scaling and Loaded are skipped and the window stays partly built.
 */
#include "components/loader/form_loader.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QVariant>
#include <string>
#include <vector>

#include "components/definition/component_reader.h"
#include "components/controls/control.h"
#include "components/loader/control_registry.h"
#include "components/definition/exceptions.h"
#include "components/controls/form.h"
#include "components/loader/layout_scaling.h"
#include "components/definition/property_table.h"
#include "components/application/resources.h"

namespace components {
namespace {

// A window class's name as definitions and resources name it, without the
// C++ namespaces around it.
std::string FormClassName(const QMetaObject& meta) {
    // Cuts after the last colon: "app::TForm1" gives "TForm1", and a name without a colon is
    // returned whole.
    const std::string_view name = meta.className();
    const std::size_t colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// A control reference waiting for its target. Owner and Value are borrowed, Value pointing into
// the component record, so the record must live until ResolveReferences is done; the strings are
// copies.
struct PendingReference {
    TPersistent* Owner;
    PropertySetter Set;
    const PropertyValue* Value;
    std::string OwnerName, Path, Target;
};

class FormReader {
public:
    // Members are initialised in declaration order, so meta_ must stay declared before className_,
    // which is computed from it.
    explicit FormReader(TForm& form) : form_(form), meta_(*form.metaObject()), className_(FormClassName(meta_)) {}

    void Read(const ComponentRecord& root) {
        if (root.ClassName != className_)
            throw EReadError("The window definition is of class " + root.ClassName + ", not " + className_);
        form_.setObjectName(QString::fromStdString(root.Name));
        for (const PropertyRecord& p : root.Properties) SetProperty(form_, FormClass(), root.Name, p);
        for (const ComponentRecord& child : root.Children) CreateChild(child);
        // Has to follow the whole loop above, as a label's FocusControl may name an edit that
        // comes later in the definition.
        ResolveReferences();
        BindFields();
    }

private:
    TForm& form_;
    const QMetaObject& meta_;
    const std::string className_;
    std::vector<PendingReference> references_;

    void CreateChild(const ComponentRecord& record) {
        const RegisteredClass* controlClass = FindControlClass(record.ClassName);
        if (!controlClass) throw EReadError("Class " + record.ClassName + " not found");
        const QString name = QString::fromStdString(record.Name);
        if (record.Name.empty()) throw EReadError("A " + record.ClassName + " of the window has no name");
        // Names must be unique among the client area's direct children, because references and
        // fields are later resolved there by name alone.
        if (form_.Client()->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            throw EReadError("A control named \"" + record.Name + "\" already exists");
        // Looked up before the control is created, so an unknown field fails without adding a
        // control to the window.
        const QMetaProperty field = Field(record.Name);
        TControl* control = controlClass->Create(form_.Client());
        control->Widget().setObjectName(name);
        form_.InsertControl(*control);
        // The control's class must be the field's class or derive from it: a TEdit field refuses a
        // TLabel, while a field typed as a common base would take either.
        if (!control->Widget().metaObject()->inherits(field.metaType().metaObject()))
            throw EReadError("Field " + className_ + "." + record.Name + " is not a " +
                             record.ClassName);
        for (const PropertyRecord& p : record.Properties) SetProperty(*control, *controlClass, record.Name, p);
    }

    // The window class's published field of that name: a pointer to a control.
    QMetaProperty Field(const std::string& name) const {
        const int index = meta_.indexOfProperty(name.c_str());
        const QMetaProperty field = index >= 0 ? meta_.property(index) : QMetaProperty();
        // Property indices run from the base classes upward, so one below TForm's count belongs to
        // TForm or its bases. The same comparison rejects the -1 of an unknown name.
        if (index < TForm::staticMetaObject.propertyCount() ||
            !(field.metaType().flags() & QMetaType::PointerToQObject))
            throw EReadError("Field " + className_ + "." + name + " not found");
        return field;
    }

    void SetProperty(TPersistent& target, const RegisteredClass& targetClass, const std::string& owner,
                     const PropertyRecord& p) {
        try {
            const PublishedProperty* property = targetClass.FindProperty(p.Path);
            if (!property) throw EReadError("Property " + p.Path + " does not exist");
            if (!ValueFits(property->Kind, p.Value)) throw EReadError("Invalid property value");
            const std::string* name = nullptr;
            // Events and references dereference name below without a test. That holds because
            // ValueFits has already required an Identifier for both kinds.
            if (const auto* id = std::get_if<Identifier>(&p.Value)) name = &id->Name;
            // Handlers belong to the window class and exist already, so an event is bound at once,
            // whereas a reference has to wait.
            if (property->Kind == PropertyType::Event) property->Set(target, {p.Value, nullptr, Handler(*name)});
            else if (property->Kind == PropertyType::Reference)
                references_.push_back({&target, property->Set, &p.Value, owner, p.Path, *name});
            else property->Set(target, {p.Value, nullptr, {}});
        } catch (const std::exception& e) {
            // A standard exception of whatever type, a setter's included, leaves as EReadError
            // with the owner and path in its message.
            throw EReadError(PropertyReadErrorMessage(owner, p.Path, e.what()));
        }
    }

    // The window class's handler `void NAME(TObject* Sender)`, called
    // straight through the class's own meta-call so that a failure leaves
    // it through our code alone.
    TNotifyEvent Handler(const std::string& name) const {
        // Starts past the methods of TForm and its bases, so a definition cannot bind to those.
        for (int i = TForm::staticMetaObject.methodCount(); i < meta_.methodCount(); ++i) {
            const QMetaMethod m = meta_.method(i);
            if (m.name() != name.c_str()) continue;
            // The first method of that name decides: with another signature it fails here, and the
            // search does not go on. The parameter must be exactly QObject*, not a pointer to a
            // derived class.
            if (m.parameterCount() != 1 || m.parameterMetaType(0) != QMetaType::fromType<QObject*>() ||
                m.returnMetaType() != QMetaType::fromType<void>())
                throw EReadError("Method " + className_ + "." + name + " is not an event handler");
            TForm* form = &form_;
            // Captures the bare form pointer, so the handler must not be called after the window
            // is gone.
            return [form, i](TObject* sender) {
                // Qt's meta-call layout: slot 0 is for the return value, null as the handler
                // returns void, and slot 1 holds the address of the first argument.
                void* args[] = {nullptr, &sender};
                form->qt_metacall(QMetaObject::InvokeMetaMethod, i, args);
            };
        }
        throw EReadError("Method " + className_ + "." + name + " not found");
    }

    void ResolveReferences() {
        for (const PendingReference& r : references_) {
            auto* target = form_.Client()->findChild<QWidget*>(QString::fromStdString(r.Target),
                                                               Qt::FindDirectChildrenOnly);
            // The missing target is thrown inside the try so that its message, too, names the
            // property that referred to it.
            try {
                if (!target) throw EReadError("Control " + r.Target + " not found");
                r.Set(*r.Owner, {*r.Value, target, {}});
            } catch (const std::exception& e) {
                throw EReadError(PropertyReadErrorMessage(r.OwnerName, r.Path, e.what()));
            }
        }
    }

    // Every published field of the window class must now name a control of
    // its own class.
    void BindFields() {
        for (int i = TForm::staticMetaObject.propertyCount(); i < meta_.propertyCount(); ++i) {
            const QMetaProperty field = meta_.property(i);
            // Published properties that are not object pointers are no control fields and are left
            // alone.
            if (!(field.metaType().flags() & QMetaType::PointerToQObject)) continue;
            QWidget* control = form_.Client()->findChild<QWidget*>(field.name(), Qt::FindDirectChildrenOnly);
            const std::string name = className_ + "." + field.name();
            if (!control) throw EReadError("Field " + name + " has no control in the window definition");
            // Reading the field back confirms that it holds this very control, beyond write
            // reporting success.
            if (!field.write(&form_, QVariant::fromValue(static_cast<QObject*>(control))) ||
                field.read(&form_).value<QObject*>() != control)
                throw EReadError("Field " + name + " cannot hold " + control->metaObject()->className());
        }
    }
};

}  // namespace

void LoadForm(TForm& form, std::span<const unsigned char> stream, const TScreenMetrics& screen) {
    // A temporary record lasts until the end of this statement, which covers the pointers that
    // pending references keep into it.
    FormReader(form).Read(ReadComponentStream(stream));
    // Must follow the read, since it uses the font, PixelsPerInch and TextHeight that the
    // definition sets.
    ScaleLayout(form, screen);
    form.Loaded();
}

void LoadFormResource(TForm& form, const TScreenMetrics& screen) {
    const std::string className = FormClassName(*form.metaObject());
    const std::optional<ResourceBytes> stream = FindResource(className);
    if (!stream) throw EResNotFound("Resource " + className + " not found");
    LoadForm(form, *stream, screen);
}

}  // namespace components
