// The window-definition compiler: a definition it accepts reads back as it
// was written; one it refuses gives the line and the fault, and no output.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "components/definition/component_reader.h"
#include "support/run_to_end.h"

namespace {

using namespace components;

// The form compiler runs as a separate program on definitions that the tests write into a
// temporary directory. One path compiles a definition to a binary stream, which is read back into
// component records and compared whole. The other asks for a C++ header with --fields and keeps
// just the lines that declare or bind something. Both paths hand back the exit code and the error
// text, so accepted and refused definitions are checked in the same way.
struct Compiled {
    int exitCode;
    QString errors;
    QByteArray stream;
};

// The directory belongs to the fixture and is removed with it, so each test starts with no files
// from another.
class FormCompiler : public testing::Test {
protected:
    QTemporaryDir dir;

    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        // A failed assertion here leaves Write alone; the caller goes on. The file is closed when
        // the function returns, so the bytes are on disk before the compiler is started.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    Compiled Compile(const QByteArray& definition) {
        Write("Test.form", definition);
        // An output left by an earlier call in the same test would pass for this run's, so it goes
        // before the compiler starts.
        QFile::remove(dir.filePath("Test.tpf"));
        const test::ProgramRun tool = test::RunToEnd(
            RUBLEMER_FORM_COMPILER, {dir.filePath("Test.form").toStdString(), dir.filePath("Test.tpf").toStdString()});
        EXPECT_TRUE(tool.finished);
        QFile out(dir.filePath("Test.tpf"));
        // A file that cannot be opened gives an empty stream. The refusal tests rely on this to
        // see that nothing was written.
        const QByteArray stream = out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
        return {tool.exitCode, QString::fromStdString(tool.standardError), stream};
    }
};

TEST_F(FormCompiler, WritesWhatTheDefinitionSays) {
    // The definition names this picture without a directory, and it lies beside Test.form. Its
    // four bytes come back unchanged at the end of the expected Picture.Data.
    Write("dot.jpg", QByteArray("\xFF\xD8\xFF\xD9", 4));
    const Compiled c = Compile(
        "# a comment\n"
        "object Form9: TForm9\n"
        "  Caption = \"Окно \\\"9\\\"\"\n"
        "  Font.Style = [fsBold, fsItalic]\n"
        "  Font.Height = -11\n"
        "  OldCreateOrder = false\n"
        "\n"
        "  object Image1: TImage\n"
        "    Picture.Data = picture TJPEGImage \"dot.jpg\"\n"
        "    Center = true\n"
        "  end\n"
        "  object Button1: TButton\n"
        "    OnClick = Button1Click\n"
        "  end\n"
        "end\n");
    // The test stops here on a failure, since there would be no stream worth reading below.
    ASSERT_EQ(c.exitCode, 0) << c.errors.toStdString();
    const ComponentRecord root = ReadComponentStream(std::span(
        reinterpret_cast<const unsigned char*>(c.stream.constData()), static_cast<std::size_t>(c.stream.size())));
    // The comment and the blank line leave no trace in the records. Picture.Data starts with 10,
    // the length of "TJPEGImage", then has those ten characters, then the picture's size of 4 in
    // four bytes with the lowest first, then the picture itself.
    const ComponentRecord expected{
        "TForm9",
        "Form9",
        {{"Caption", std::string("Окно \"9\"")},
         {"Font.Style", SetValue{{"fsBold", "fsItalic"}}},
         {"Font.Height", std::int64_t{-11}},
         {"OldCreateOrder", false}},
        {{"TImage",
          "Image1",
          {{"Picture.Data", BinaryValue{{10, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e', 4, 0, 0, 0, 0xFF, 0xD8, 0xFF, 0xD9}}},
           {"Center", true}},
          {}},
         {"TButton", "Button1", {{"OnClick", Identifier{"Button1Click"}}}, {}}}};
    EXPECT_EQ(root, expected);
}

// The name becomes part of the test's name, so it must be unique and hold just letters and digits.
// The error is the piece of the message to look for, not all of it.
struct Refused {
    const char* name;
    const char* definition;
    const char* error;
};

// Joins the fixture's directory and Compile with GetParam, so each refused definition is a test of
// its own with its own directory.
class FormCompilerRefuses : public FormCompiler, public testing::WithParamInterface<Refused> {};

TEST_P(FormCompilerRefuses, NamesTheLineAndTheFault) {
    const Compiled c = Compile(GetParam().definition);
    EXPECT_EQ(c.exitCode, 1);
    // The search is for a part because the full message may also hold the temporary path, which
    // differs from run to run.
    EXPECT_TRUE(c.errors.contains(QString::fromUtf8(GetParam().error))) << c.errors.toStdString();
    EXPECT_TRUE(c.stream.isEmpty()) << "no output for a refused definition";
}

// Lines count from 1: in "object F: TF\n  Lft = 3\nend\n" the bad property is on the second, hence
// ":2:". An empty definition and a missing "end" are expected without a line number. 99999999999
// would fit in 64 bits, so its refusal shows that the accepted range is narrower than the
// std::int64_t that holds the value.
INSTANTIATE_TEST_SUITE_P(
    Definitions, FormCompilerRefuses,
    testing::Values(
        Refused{"Empty", "# nothing\n", "error: the definition holds no object"},
        Refused{"UnknownWindowProperty", "object F: TF\n  Lft = 3\nend\n", ":2: error: TForm has no property Lft"},
        Refused{"UnknownClass", "object F: TF\n  object M: TMemo\n  end\nend\n", ":2: error: unknown control class TMemo"},
        Refused{"UnknownControlProperty", "object F: TF\n  object E: TEdit\n    Caption = \"x\"\n  end\nend\n",
                ":3: error: TEdit has no property Caption"},
        Refused{"IntegerOutOfRange", "object F: TF\n  Left = 99999999999\nend\n", ":2: error: F.Left takes an integer"},
        Refused{"TextWithoutQuotes", "object F: TF\n  Caption = Рублемер\nend\n", ":2: error: F.Caption takes a text"},
        Refused{"BadBoolean", "object F: TF\n  OldCreateOrder = yes\nend\n", ":2: error: F.OldCreateOrder takes a boolean"},
        Refused{"BadSet", "object F: TF\n  Font.Style = [fsBold,]\nend\n", ":2: error: F.Font.Style takes a set"},
        Refused{"MissingPicture",
                "object F: TF\n  object I: TImage\n    Picture.Data = picture TJPEGImage \"none.jpg\"\n  end\nend\n",
                ":3: error: cannot read"},
        Refused{"MissingEnd", "object F: TF\n  Left = 1\n", "error: object F has no \"end\""},
        Refused{"TextAfterTheEnd", "object F: TF\nend\nLeft = 1\n", ":3: error: text after the window's final \"end\""},
        Refused{"PropertySetTwice", "object F: TF\n  Left = 1\n  Left = 2\nend\n", ":3: error: Left is set twice"},
        Refused{"TwoObjectsOfOneName", "object F: TF\n  object F: TEdit\n  end\nend\n",
                ":2: error: a second object named F"},
        Refused{"NestedControls", "object F: TF\n  object E: TEdit\n    object L: TLabel\n    end\n  end\nend\n",
                ":3: error: controls cannot hold other controls"},
        Refused{"PropertyAfterControls", "object F: TF\n  object E: TEdit\n  end\n  Left = 1\nend\n",
                ":4: error: the window's properties must come before its controls"},
        Refused{"ReferenceToNothing", "object F: TF\n  object L: TLabel\n    FocusControl = Edit9\n  end\nend\n",
                ":3: error: Edit9 names no control of the window"},
        Refused{"BadHeader", "object F TF\nend\n", ":1: error: expected \"object NAME: CLASS\""}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// The window class's part the definition gives: a field for each control
// in the definition's order, and each handler its events name once.
class FormCompilerFields : public FormCompiler {
protected:
    // The header's lines that declare a field or bind a handler; the exit
    // code and the errors when it fails.
    std::pair<int, QStringList> Fields(const QByteArray& definition) {
        Write("Test.form", definition);
        QFile::remove(dir.filePath("Test_form.h"));
        const test::ProgramRun tool = test::RunToEnd(
            RUBLEMER_FORM_COMPILER,
            {"--fields", dir.filePath("Test.form").toStdString(), dir.filePath("Test_form.h").toStdString()});
        EXPECT_TRUE(tool.finished);
        QFile out(dir.filePath("Test_form.h"));
        // Without a header the list holds one element, the whole error text, so the callers must
        // look at the exit code to know what the lines are.
        if (!out.open(QIODevice::ReadOnly)) return {tool.exitCode, {QString::fromStdString(tool.standardError)}};
        QStringList lines;
        for (const QByteArray& line : out.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line.trimmed());
            // Lines are trimmed first, so the header's indentation does not matter. The rest of
            // the header is dropped and can change without touching these tests.
            if (text.endsWith("= nullptr;") || text.startsWith("components::HandlerOf") || text.startsWith("class "))
                lines << text;
        }
        return {tool.exitCode, lines};
    }
};

// Label1 names Edit1 before Edit1 is defined, so a reference may point forward. Button1 and
// Button2 share the handler Go.
TEST_F(FormCompilerFields, DeclaresEachControlAndEachHandlerOnce) {
    const auto [exitCode, lines] = Fields(
        "object Form9: TForm9\n"
        "  object Label1: TLabel\n    FocusControl = Edit1\n  end\n"
        "  object Edit1: TEdit\n  end\n"
        "  object Button1: TButton\n    OnClick = Go\n  end\n"
        "  object Button2: TButton\n    OnClick = Go\n  end\n"
        "  object Button3: TButton\n    OnClick = Stop\n  end\n"
        "end\n");
    ASSERT_EQ(exitCode, 0) << lines.join('\n').toStdString();
    // Five controls give five fields in the definition's order. Three OnClick lines give two
    // bindings, Go and then Stop, in the order of their first use.
    EXPECT_EQ(lines.join('\n').toStdString(),
              "class TForm9Fields : public components::TForm {\n"
              "components::TLabel* Label1 = nullptr;\n"
              "components::TEdit* Edit1 = nullptr;\n"
              "components::TButton* Button1 = nullptr;\n"
              "components::TButton* Button2 = nullptr;\n"
              "components::TButton* Button3 = nullptr;\n"
              "components::HandlerOf<Form, &Form::Go>(\"Go\"),\n"
              "components::HandlerOf<Form, &Form::Stop>(\"Stop\"),");
}

TEST_F(FormCompilerFields, RefusesWhatTheStreamRefusesAndWritesNoHeader) {
    const auto [exitCode, lines] = Fields("object F: TF\n  object M: TMemo\n  end\nend\n");
    EXPECT_EQ(exitCode, 1);
    // The size is asserted because the next line reads lines[0], which must exist.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(":2: error: unknown control class TMemo")) << lines[0].toStdString();
}

}  // namespace
