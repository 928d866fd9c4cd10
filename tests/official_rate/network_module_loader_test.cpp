// Where the program looks for its network module, and the box when the
// module does not load. A program of its own: the module is loaded once
// per process, and here it never is.

#include "official_rate/request/network_module_loader.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/box_watcher.h"
#include "components/application/failure_report.h"
#include "official_rate/rules/failure.h"
#include "official_rate/request/rate_request.h"
#include "ui/window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace official_rate {
namespace {

bool Touch(const QString& file, const QByteArray& bytes = {}) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A build folder holds CMake's cache beside the program: the module is
// beside the program too, and nowhere else.
TEST(NetworkModulePlace, BesideTheProgramInItsBuildFolder) {
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    ASSERT_TRUE(Touch(build.filePath("CMakeCache.txt")));
    const std::string folder = build.path().toStdString() + "/";
    EXPECT_EQ(NetworkModuleFileBeside(folder), folder + "rublemer-network.so");
}

// Installed under any prefix, the module is in the installation's private
// library folder, found from the program's folder without leaving the
// prefix, whether or not another module lies beside the program.
TEST(NetworkModulePlace, InTheInstalledLibraryFolderOtherwise) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    const std::string root = prefix.path().toStdString();
    ASSERT_TRUE(Touch(prefix.filePath("bin/rublemer-network.so")));
    const std::string file = NetworkModuleFileBeside(root + "/bin/");
    EXPECT_EQ(file.rfind(root + "/lib", 0), 0u) << file;
    EXPECT_EQ(file.find(".."), std::string::npos) << file;
    const std::string ending = "/rublemer/rublemer-network.so";
    ASSERT_GE(file.size(), ending.size());
    EXPECT_EQ(file.substr(file.size() - ending.size()), ending) << file;
}

// The box names the file that would not load: missing, or not a module.
TEST(NetworkModuleFailure, TheBoxNamesTheFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAModule = folder.filePath("rublemer-network.so");
    ASSERT_TRUE(Touch(notAModule, "not a module"));
    for (const QString& file : {folder.filePath("missing/rublemer-network.so"), notAModule}) {
        SetNetworkModuleFile(file.toStdString());
        EXPECT_EQ(MakeRateFetcher(), nullptr);

        std::unique_ptr<TForm1> form = window_test::ShownForm();
        auto* request = W(*form)->findChild<RateRequest*>();
        ASSERT_NE(request, nullptr);
        W(form->Edit1)->setText("62,5");
        test::BoxWatcher watcher(W(*form));
        QSignalSpy ended(request, &RateRequest::Ended);
        request->Request();
        ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
        std::vector<std::string> boxes;
        for (const test::SeenBox& box : watcher.Seen()) boxes.push_back(box.text.toStdString());
        EXPECT_EQ(boxes, std::vector<std::string>{"Курс ЦБ РФ не получен: сетевой модуль программы не загружается из файла " +
                                                  file.toStdString() + "."});
        EXPECT_EQ(W(form->Edit1)->text(), "62,5");
    }
}

}  // namespace
}  // namespace official_rate
