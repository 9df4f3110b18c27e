// Qt's own dialogs speak Chinese once the program has installed Qt's catalogue.
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "app/ui/qt_translation.h"
#include "shell_fixture.h"

namespace {

TEST(QtTranslationTest, StandardButtonsAndFileDialogsSpeakChinese) {
    ShellTestApp();
    struct Text {
        const char* context;
        const char* source;
        const char* chinese;
    };
    const Text texts[] = {
        {"QPlatformTheme", "Cancel", "取消"},
        {"QPlatformTheme", "Save", "保存"},
        {"QFileDialog", "File &name:", nullptr},
        {"QFileDialog", "Look in:", nullptr},
    };
    for (const Text& text : texts) EXPECT_EQ(QCoreApplication::translate(text.context, text.source), text.source);

    QTranslator* translator = InstallQtChineseTranslation();
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is installed";
    for (const Text& text : texts) {
        SCOPED_TRACE(text.source);
        const QString shown = QCoreApplication::translate(text.context, text.source);
        EXPECT_NE(shown, QString::fromLatin1(text.source));
        if (text.chinese) {
            EXPECT_EQ(shown, QString::fromUtf8(text.chinese));
        }
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() >= 0x4E00; }))
            << shown.toStdString();
    }
    // The other tests of this process see Qt's English again.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

}  // namespace
