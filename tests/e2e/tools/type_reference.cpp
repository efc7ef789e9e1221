// vorel-type-reference: how the desktop reads keys, as the reference for what the lock must make of
// the same keys. An ordinary Qt text field, with Qt's own keyboard handling (the server's keymap
// and layout group, the locale's compose table), in a window named "vorel-type-reference"; Enter
// prints what was typed (UTF-8, one line) and ends.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("vorel-type-reference"));
    field.setGeometry(40, 40, 400, 40);
    QObject::connect(&field, &QLineEdit::returnPressed, &app, [&field] {
        std::printf("%s\n", field.text().toUtf8().constData());
        std::fflush(stdout);
        QApplication::quit();
    });
    field.show();
    field.activateWindow();
    field.setFocus();
    return QApplication::exec();
}
