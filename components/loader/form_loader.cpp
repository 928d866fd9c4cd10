/*
 * Builds a window from its binary definition: the stream becomes a tree of records, and FormReader
 * sets the window's properties, creates its controls and connects them to the window class.
 * Properties that name another control wait until every control exists. Published fields are bound
 * next, then the layout is scaled to the screen, and the form is told last that loading is over.
 * Any mismatch between the definition and the class ends the load with an exception.
 */
#include "components/loader/form_loader.h"

#include <string>
#include <vector>

#include "components/application/resources.h"
#include "components/controls/control.h"
#include "components/controls/form.h"
#include "components/controls/form_class.h"
#include "components/definition/component_reader.h"
#include "components/definition/exceptions.h"
#include "components/definition/property_table.h"
#include "components/loader/control_registry.h"
#include "components/loader/layout_scaling.h"

namespace components {
namespace {

// Owner and Value are plain pointers, to the window or one of its controls and into the record
// tree, so both must live until ResolveReferences has run.
struct PendingReference {
    TPersistent* Owner;
    PropertySetter Set;
    const PropertyValue* Value;
    std::string OwnerName, Path, Target;
};

class FormReader {
public:
    explicit FormReader(TForm& form) : form_(form), class_(form.Class()), className_(form.ClassName()) {}

    // The order matters: references need all the children, and fields are bound only once the
    // references are set. A failure part-way throws and does not remove the controls already
    // inserted.
    void Read(const ComponentRecord& root) {
        if (root.ClassName != className_)
            throw EReadError("The window definition is of class " + root.ClassName + ", not " + className_);
        form_.SetName(root.Name);
        for (const PropertyRecord& p : root.Properties) SetProperty(form_, FormClass(), root.Name, p);
        for (const ComponentRecord& child : root.Children) CreateChild(child);
        ResolveReferences();
        BindFields();
    }

private:
    TForm& form_;
    const TFormClass& class_;
    const std::string className_;
    std::vector<PendingReference> references_;

    void CreateChild(const ComponentRecord& record) {
        const RegisteredClass* controlClass = FindControlClass(record.ClassName);
        if (!controlClass) throw EReadError("Class " + record.ClassName + " not found");
        if (record.Name.empty()) throw EReadError("A " + record.ClassName + " of the window has no name");
        // References and fields find their control by name alone, so a second control of the same
        // name is refused.
        if (form_.FindControl(record.Name))
            throw EReadError("A control named \"" + record.Name + "\" already exists");
        // Looked up before the control is created, so a component without a published field fails
        // with nothing added to the window.
        const TFieldBinding& field = Field(record.Name);
        std::unique_ptr<TControl> created = controlClass->Create(form_);
        TControl* control = created.get();
        control->SetName(record.Name);
        // Ownership passes to the form here; the raw pointer taken above is what the remaining
        // steps use.
        form_.InsertControl(std::move(created));
        if (!field.Accepts(*control))
            throw EReadError("Field " + className_ + "." + record.Name + " is not a " + record.ClassName);
        for (const PropertyRecord& p : record.Properties) SetProperty(*control, *controlClass, record.Name, p);
    }

    // The window class's published field of that name: a pointer to a control.
    const TFieldBinding& Field(const std::string& name) const {
        const TFieldBinding* field = class_.FindField(name);
        if (!field) throw EReadError("Field " + className_ + "." + name + " not found");
        return *field;
    }

    // Every failure inside, a setter's or a missing handler's included, is rethrown with the owner
    // and path in front, as in "Error reading Label1.Colour: Property Colour does not exist".
    void SetProperty(TPersistent& target, const RegisteredClass& targetClass, const std::string& owner,
                     const PropertyRecord& p) {
        try {
            const PublishedProperty* property = targetClass.FindProperty(p.Path);
            if (!property) throw EReadError("Property " + p.Path + " does not exist");
            if (!ValueFits(property->Kind, p.Value)) throw EReadError("Invalid property value");
            const std::string* name = nullptr;
            // Events and references are stored as identifiers, which ValueFits has just checked,
            // so name is set whenever the branches below dereference it.
            if (const auto* id = std::get_if<Identifier>(&p.Value)) name = &id->Name;
            // An event can be bound at once because its handler belongs to the window class. A
            // reference may name a control that comes later in the stream, such as a label's
            // FocusControl placed before its edit, so it is queued.
            if (property->Kind == PropertyType::Event) property->Set(target, {p.Value, nullptr, Handler(*name)});
            else if (property->Kind == PropertyType::Reference)
                references_.push_back({&target, property->Set, &p.Value, owner, p.Path, *name});
            else property->Set(target, {p.Value, nullptr, {}});
        } catch (const std::exception& e) {
            throw EReadError(PropertyReadErrorMessage(owner, p.Path, e.what()));
        }
    }

    // The window class's handler `void NAME(TObject* Sender)`, as its table
    // of published methods gives it.
    TNotifyEvent Handler(const std::string& name) const {
        // A name missing from the table and an entry that has no Bind get different messages; only
        // an entry with Bind can be connected to this window.
        const THandlerBinding* handler = class_.FindHandler(name);
        if (!handler) throw EReadError("Method " + className_ + "." + name + " not found");
        if (!handler->Bind) throw EReadError("Method " + className_ + "." + name + " is not an event handler");
        return handler->Bind(form_);
    }

    void ResolveReferences() {
        for (const PendingReference& r : references_) {
            // The name is looked up among the window's controls now that all have been created;
            // the owner's name and path were saved with the reference so that a failure here reads
            // like one from SetProperty.
            TControl* target = form_.FindControl(r.Target);
            try {
                if (!target) throw EReadError("Control " + r.Target + " not found");
                r.Set(*r.Owner, {*r.Value, target, {}});
            } catch (const std::exception& e) {
                throw EReadError(PropertyReadErrorMessage(r.OwnerName, r.Path, e.what()));
            }
        }
    }

    // Every published field of the window class, and of its bases, must now
    // name a control of its own class.
    void BindFields() {
        // Walks from the window's own class up through its bases; a null Parent ends the walk.
        // CreateChild has checked that each control has a field, and this checks the other
        // direction, that each field has a control. Messages name the window's own class even for
        // a field declared in a base.
        for (const TFormClass* c = &class_; c; c = c->Parent ? &c->Parent() : nullptr) {
            for (const TFieldBinding& field : c->Fields) {
                TControl* control = form_.FindControl(field.Name);
                const std::string name = className_ + "." + std::string(field.Name);
                if (!control) throw EReadError("Field " + name + " has no control in the window definition");
                if (!field.Accepts(*control))
                    throw EReadError("Field " + name + " cannot hold that control: it is a " +
                                     std::string(field.ClassName));
                field.Assign(form_, *control);
            }
        }
    }
};

}  // namespace

void LoadForm(TForm& form, std::span<const unsigned char> stream, const TScreenMetrics& screen) {
    // The record tree is a temporary that lives to the end of this statement, which covers the
    // pointers FormReader keeps into it.
    FormReader(form).Read(ReadComponentStream(stream));
    // Taken before ScaleLayout, while the form still has the sizes of its definition.
    const TDesignedLayout designed = DesignedLayout(form);
    ScaleLayout(form, screen);
    // On a monitor of another density, from the designed layout again (also
    // when the window is placed on one as it opens).
    form.SetOnDensityChange([&form, designed, textHeight = screen.TextHeight](int pixelsPerInch) {
        // Starts from the captured copy of the designed layout, not the current sizes, so rounding
        // does not add up over repeated density changes. The form is captured by reference, so the
        // callback must not run after the form is gone.
        ScaleLayoutAgain(form, designed, {pixelsPerInch, textHeight});
    });
    // Comes last, so the controls are complete, bound and scaled when the form learns that loading
    // has finished.
    form.Loaded();
}

// The resource is looked up under the window's class name, the same name that the root record must
// carry for FormReader to accept it.
void LoadFormResource(TForm& form, const TScreenMetrics& screen) {
    const std::string className = form.ClassName();
    const std::optional<ResourceBytes> stream = FindResource(className);
    if (!stream) throw EResNotFound("Resource " + className + " not found");
    LoadForm(form, *stream, screen);
}

}  // namespace components
