#pragma once
// The published properties of the window and of each control class, each
// declared once, here: the path a window definition names it by, the kind
// of value it takes and the member function of the class that sets it.
// Plain C++ on purpose: the property table (property_table.cpp, and through
// it the build-time form compiler) takes the paths and kinds from these
// lists, and the control registry (components/loader/control_registry.cpp),
// the one place that sees the classes themselves, attaches the setters.
//
// COMPONENTS_<Class>_PROPERTIES(P, C) expands P(C, path, kind, setter) for
// every property the class adds to those it inherits, C being the class
// whose member `setter` is; every control class also has those of TControl
// (COMPONENTS_CONTROL_PROPERTIES). `kind` names a PropertyType, and the
// setter takes the value as that kind gives it:
//
//   Integer     int                  Set        const SetValue&
//   Boolean     bool                 Binary     const BinaryValue&
//   Text        const std::string&   Reference  TControl* (a control of the same window)
//               (UTF-8)
//   Identifier  const std::string&   Event      TNotifyEvent (a handler of the window class)
//
// A setter fails with EReadError "Invalid property value" for a value of
// the right kind that the property does not take.
//
// Adding a property: one line in its class's list below, and the setter.
// Adding a control class: its list, its name in COMPONENTS_CONTROL_CLASSES,
// and its header in the control registry.

// The control classes a window definition can name.
#define COMPONENTS_CONTROL_CLASSES(X) X(TLabel) X(TEdit) X(TButton) X(TImage)

// The window. Its Left, Top, Width and Height are the outer frame's.
#define COMPONENTS_TForm_PROPERTIES(P, C)                                                              \
    P(C, "Left", Integer, SetDesignedLeft) P(C, "Top", Integer, SetDesignedTop)                       \
    P(C, "Width", Integer, SetOuterWidth) P(C, "Height", Integer, SetOuterHeight)                     \
    P(C, "Caption", Text, SetCaption)                                                                  \
    P(C, "Color", Identifier, SetColor)                                                                \
    P(C, "Font.Charset", Identifier, SetFontCharset) P(C, "Font.Color", Identifier, SetFontColor)     \
    P(C, "Font.Height", Integer, SetFontHeight) P(C, "Font.Name", Text, SetFontName)                  \
    P(C, "Font.Style", Set, SetFontStyle)                                                              \
    P(C, "OldCreateOrder", Boolean, SetOldCreateOrder)                                                 \
    P(C, "PixelsPerInch", Integer, SetPixelsPerInch) P(C, "TextHeight", Integer, SetTextHeight)

// Every published property of a control class, in the order in which a
// lookup by path meets them: the class's own, then those of TControl, set by
// TControl's own members. The window has its own alone.
#define COMPONENTS_CONTROL_PROPERTIES(P, Class) \
    COMPONENTS_##Class##_PROPERTIES(P, Class) COMPONENTS_TControl_PROPERTIES(P, TControl)

// What every control has.
#define COMPONENTS_TControl_PROPERTIES(P, C)                                                           \
    P(C, "Left", Integer, SetLeft) P(C, "Top", Integer, SetTop)                                       \
    P(C, "Width", Integer, SetWidth) P(C, "Height", Integer, SetHeight)                               \
    P(C, "Visible", Boolean, SetVisible) P(C, "Enabled", Boolean, SetEnabled)                         \
    P(C, "Constraints.MaxWidth", Integer, SetMaxWidth) P(C, "Constraints.MaxHeight", Integer, SetMaxHeight)

#define COMPONENTS_TLabel_PROPERTIES(P, C) \
    P(C, "Caption", Text, SetCaption)      \
    P(C, "FocusControl", Reference, SetFocusControl)

#define COMPONENTS_TEdit_PROPERTIES(P, C) \
    P(C, "Text", Text, SetText)           \
    P(C, "TabOrder", Integer, SetTabOrder)

#define COMPONENTS_TButton_PROPERTIES(P, C) \
    P(C, "Caption", Text, SetCaption)       \
    P(C, "TabOrder", Integer, SetTabOrder)  \
    P(C, "OnClick", Event, SetOnClick)

#define COMPONENTS_TImage_PROPERTIES(P, C)          \
    P(C, "Center", Boolean, SetCenter)              \
    P(C, "Proportional", Boolean, SetProportional)  \
    P(C, "Stretch", Boolean, SetStretch)            \
    P(C, "Picture.Data", Binary, SetPictureData)
