// The tag editor: its colour list, what it starts on, and what it hands back
// on accept and on cancel.

#include "navtageditorpopup.h"

#include "lineedit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class NavTagEditorPopupTest : public QObject {
  Q_OBJECT

  static QComboBox *colorList(NavTagEditorPopup &p) { return p.findChild<QComboBox *>("colorList"); }
  static RkGui::LineEdit *labelField(NavTagEditorPopup &p) {
    return p.findChild<RkGui::LineEdit *>("labelField");
  }

private slots:
  void colorList_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::newRow("first") << 0 << "Magenta" << QColor(Qt::magenta);
    QTest::newRow("white") << 6 << "White" << QColor(Qt::white);
    QTest::newRow("dark magenta") << 7 << "Dark Magenta" << QColor(Qt::darkMagenta);
    QTest::newRow("last") << 13 << "Dark Gray" << QColor(Qt::darkGray);
  }
  void colorList() {
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QColor, color);
    NavTagEditorPopup popup(0, "A", Qt::red);
    QComboBox *list = colorList(popup);
    QCOMPARE(list->count(), 14);
    QCOMPARE(list->itemText(index), name);
    QCOMPARE(list->itemData(index).toInt(), index);
    QImage icon = list->itemIcon(index).pixmap(12, 12).toImage();
    QCOMPARE(icon.pixelColor(6, 6), color);
  }

  void startsOnTheTagsColour_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("item");
    QTest::newRow("in the list") << QColor(Qt::darkCyan) << 12;
    QTest::newRow("not in the list") << QColor(10, 20, 30) << 0;
  }
  void startsOnTheTagsColour() {
    QFETCH(QColor, color);
    QFETCH(int, item);
    NavTagEditorPopup popup(4, "Key", color);
    QCOMPARE(colorList(popup)->currentIndex(), item);
    // The tag keeps its colour until the user picks one.
    QCOMPARE(popup.getColor(), color);
    QCOMPARE(popup.windowTitle(), QString("Edit Tag"));
    bool rowLabel = false;
    for (QLabel *label : popup.findChildren<QLabel *>()) rowLabel |= label->text() == "Frame 5 Label:";
    QVERIFY(rowLabel);
  }

  void onlyTheUsersPickChangesTheColour() {
    NavTagEditorPopup popup(0, "A", Qt::red);
    QComboBox *list = colorList(popup);
    list->setCurrentIndex(3);
    QCOMPARE(popup.getColor(), QColor(Qt::red));
    emit list->activated(3);
    QCOMPARE(popup.getColor(), QColor(Qt::blue));
    popup.onColorChanged(99);
    QCOMPARE(popup.getColor(), QColor(Qt::magenta));
  }

  // Labels come from scene files: the field shows markup as typed text and
  // hands it back unchanged.
  void labelTakenOnAcceptOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("label");
    QTest::newRow("ok") << "New" << true << "New";
    QTest::newRow("ok empty") << "" << true << "";
    QTest::newRow("markup") << "<b>A & B</b>" << true << "<b>A & B</b>";
    QTest::newRow("cancel") << "New" << false << "<i>old</i>";
  }
  void labelTakenOnAcceptOnly() {
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, label);
    NavTagEditorPopup popup(0, "<i>old</i>", Qt::red);
    RkGui::LineEdit *field = labelField(popup);
    QCOMPARE(field->text(), QString("<i>old</i>"));
    field->setText(typed);
    emit field->editingFinished();
    QCOMPARE(popup.getLabel(), QString("<i>old</i>"));
    popup.show();
    QPushButton *button = popup.findChild<QPushButton *>(accept ? "okButton" : "cancelButton");
    QVERIFY(button);
    button->click();
    QCOMPARE(popup.result(), accept ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(popup.getLabel(), label);
  }
};

QTEST_MAIN(NavTagEditorPopupTest)
#include "tst_navtageditorpopup.moc"
