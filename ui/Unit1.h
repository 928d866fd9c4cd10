#pragma once
// Unit1: the program's main window. Everything about its look and layout is
// in its window definition (resources/Unit1.form); the class adds the two
// click handlers, and today's official rate on request into Edit1
// (official_rate/request/rate_request.h).

#include "components/controls/button.h"
#include "components/controls/edit.h"
#include "components/controls/form.h"
#include "components/controls/image.h"
#include "components/controls/label.h"
#include "components/controls/notify_event.h"
#include "components/loader/screen_metrics.h"

class TForm1 : public components::TForm {
    Q_OBJECT
    // The controls, filled by name when the window definition is loaded.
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

    // Builds the window from the definition embedded as "TFORM1", laid out
    // for the given screen.
    explicit TForm1(const components::TScreenMetrics& screen = components::TScreenMetrics::Current());

    // Recalculates from the rate in Edit1 and the price in Edit2 and shows
    // the result line in Label3; a failure leaves Label3 as it was.
    Q_INVOKABLE void Button1Click(components::TObject* Sender);
    // Closes the main window, which ends the program.
    Q_INVOKABLE void Button2Click(components::TObject* Sender);
};

extern TForm1* Form1;
