// The two click handlers: Button1Click recalculates from Edit1 and Edit2
// into Label3, a failure leaving Label3 untouched; Button2Click closes Form1.

#include <gtest/gtest.h>

#include "conversion/conversion.h"
#include "window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace {

// The form member is built before SetUp runs, so the comma is in force at the clicks, not while
// the form loads. The separator outlives the test, hence the point set again in TearDown.
class Handlers : public testing::Test {
protected:
    void SetUp() override { conversion::SetDecimalSeparator(","); }
    void TearDown() override { conversion::SetDecimalSeparator("."); }
    TForm1 form{window_test::Screen(96)};
};

TEST_F(Handlers, Button1ClickShowsTheResultLineOfTheTwoFields) {
    // Edit1 holds the rate and Edit2 the price: 62,5 * 3 = 187,5, and the price stands first in
    // the result line.
    form.Edit1->SetText("62,5");
    form.Edit2->SetText("3");
    form.Button1Click(form.Button1);
    EXPECT_EQ(form.Label3->Caption(), "3 $ = 187,5 руб.");
    EXPECT_EQ(form.Edit1->Text(), "62,5") << "the fields keep their text";
    EXPECT_EQ(form.Edit2->Text(), "3");
}

TEST_F(Handlers, RateNotAboveZeroAsksForAnotherRate) {
    form.Edit1->SetText("0");
    form.Edit2->SetText("3");
    // A null sender will do here, as the result comes from the fields alone.
    form.Button1Click(nullptr);
    EXPECT_EQ(form.Label3->Caption(), "Введите другой курс");
}

struct FailingFields {
    const char* rate;
    const char* price;
    const char* message;
};

TEST_F(Handlers, AFailureLeavesBeforeLabel3IsTouched) {
    // The third case shows the order: both fields are bad, yet the message names 'abc', so the
    // rate is converted before the price.
    const FailingFields cases[] = {
        {"", "", "'' is not a valid floating point value"},
        {"62,5", "abc", "'abc' is not a valid floating point value"},
        {"abc", "", "'abc' is not a valid floating point value"},
    };
    for (const FailingFields& c : cases) {
        form.Edit1->SetText(c.rate);
        form.Edit2->SetText(c.price);
        try {
            form.Button1Click(form.Button1);
            ADD_FAILURE() << "no failure for " << c.rate << " / " << c.price;
        } catch (const conversion::EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Still the caption the form was loaded with, since no earlier case wrote to it either.
        EXPECT_EQ(form.Label3->Caption(), "=");
        EXPECT_EQ(form.Edit1->Text(), c.rate);
        EXPECT_EQ(form.Edit2->Text(), c.price);
    }
}

TEST_F(Handlers, Button2ClickClosesForm1WhateverTheSender) {
    TForm1 other{window_test::Screen(96)};
    Form1 = &form;
    W(form)->show();
    W(other)->show();
    other.Button2Click(other.Button2);
    EXPECT_FALSE(W(form)->isVisible());
    EXPECT_TRUE(W(other)->isVisible());
    // The global would otherwise outlive the fixture's form it points to.
    Form1 = nullptr;
}

}  // namespace
