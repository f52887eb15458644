#include "rkitemlistmodel.h"
#include "rkitemselection.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

namespace {

// A list whose items are rows of data by type; out-of-range indices answer an
// invalid value, as the viewer requires.
class RowsModel final : public RkItemListModel {
public:
  std::vector<QMap<int, QVariant>> rows;

  int getItemCount() const override { return int(rows.size()); }
  QVariant getItemData(int index, DataType type, bool) override {
    if (index < 0 || index >= int(rows.size())) return QVariant();
    return rows[index].value(int(type));
  }
  int addRow(DataType type, const QVariant &value, bool folder = false) {
    QMap<int, QVariant> row;
    row[type]     = value;
    row[IsFolder] = folder;
    rows.push_back(row);
    return int(rows.size()) - 1;
  }
};

QStringList names(const QStringList &list) { return list; }

}  // namespace

class ItemListModelTest : public QObject {
  Q_OBJECT

private slots:
  void sizeText_data() {
    QTest::addColumn<qlonglong>("bytes");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << qlonglong(1023) << false << "1023 bytes";
    QTest::newRow("no bytes") << qlonglong(0) << false << "0 bytes";
    QTest::newRow("one KB") << qlonglong(1024) << false << "1 KB";
    QTest::newRow("last KB") << qlonglong(1048575) << false << "1023 KB";
    QTest::newRow("one MB") << qlonglong(1048576) << false << "1 MB";
    QTest::newRow("MB and a half") << qlonglong(1572864) << false << "1.5 MB";
    QTest::newRow("1025 KB") << qlonglong(1025) * 1024 << false << "1.00098 MB";
    // Megabytes come from whole kilobytes: the 1023 odd bytes do not count.
    QTest::newRow("whole KB only") << qlonglong(1048576 + 1023) << false << "1 MB";
    QTest::newRow("last MB") << qlonglong(1048575) * 1024 << false << "1024 MB";
    QTest::newRow("one GB") << qlonglong(1073741824) << false << "1 GB";
    // Beyond 32 bits the size is still read whole.
    QTest::newRow("six GB") << qlonglong(6) * 1073741824 << false << "6 GB";
    QTest::newRow("folder") << qlonglong(4096) << true << "";
  }
  void sizeText() {
    QFETCH(qlonglong, bytes);
    QFETCH(bool, folder);
    QFETCH(QString, text);
    RowsModel model;
    const int i = model.addRow(RkItemListModel::FileSize, QVariant(bytes), folder);
    QCOMPARE(model.getItemDataAsString(i, RkItemListModel::FileSize), text);
  }

  void otherTexts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12 frames") << int(RkItemListModel::FrameCount) << QVariant(12) << "12";
    QTest::newRow("no frames") << int(RkItemListModel::FrameCount) << QVariant(0) << "";
    QTest::newRow("counting") << int(RkItemListModel::FrameCount) << QVariant(-1) << "";
    QTest::newRow("normal") << int(RkItemListModel::VersionControlStatus) << QVariant(1)
                            << "Normal";
    QTest::newRow("missing") << int(RkItemListModel::VersionControlStatus) << QVariant(7)
                             << "Missing";
    QTest::newRow("partially modified")
        << int(RkItemListModel::VersionControlStatus) << QVariant(10) << "Partially Modified";
    QTest::newRow("no status") << int(RkItemListModel::VersionControlStatus) << QVariant(0)
                               << "None";
    QTest::newRow("unknown status") << int(RkItemListModel::VersionControlStatus) << QVariant(11)
                                    << "None";
    QTest::newRow("name") << int(RkItemListModel::Name) << QVariant("run..png") << "run..png";
    QTest::newRow("type") << int(RkItemListModel::FileType) << QVariant("png") << "png";
    QTest::newRow("path") << int(RkItemListModel::FullPath) << QVariant("/a/b.png") << "/a/b.png";
    QTest::newRow("invalid") << int(RkItemListModel::Name) << QVariant() << "";
    QTest::newRow("no text for pictures")
        << int(RkItemListModel::PlayAvailable) << QVariant(true) << "";
  }
  void otherTexts() {
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    RowsModel model;
    const int i = model.addRow(RkItemListModel::DataType(type), value);
    QCOMPARE(model.getItemDataAsString(i, RkItemListModel::DataType(type)), text);
    // Outside the items every datum reads empty.
    QCOMPARE(model.getItemDataAsString(-1, RkItemListModel::DataType(type)), QString());
  }

  void datesReadInTheSystemsLongFormat() {
    RowsModel model;
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    model.addRow(RkItemListModel::ModifiedDate, when);
    QCOMPARE(model.getItemDataAsString(0, RkItemListModel::ModifiedDate),
             QLocale::system().toString(when, QLocale::LongFormat));
  }

  void columnTitles() {
    RowsModel model;
    const QStringList titles = {"Name", "", "", "", "Date Created", "Date Modified", "Size",
                                "Frames", "Path", "", "Version Control", "Type", ""};
    for (int type = 0; type < titles.size(); ++type)
      QCOMPARE(model.getItemDataIdentifierName(RkItemListModel::DataType(type)), titles[type]);
  }

  void compare_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<int>("sign");
    const QDateTime early(QDate(2020, 1, 1), QTime(10, 0));
    const QDateTime late = early.addSecs(1);
    QTest::newRow("older date") << int(RkItemListModel::CreationDate) << QVariant(early)
                                << QVariant(late) << 1;
    QTest::newRow("same date") << int(RkItemListModel::ModifiedDate) << QVariant(early)
                               << QVariant(early) << 0;
    QTest::newRow("newer date") << int(RkItemListModel::ModifiedDate) << QVariant(late)
                                << QVariant(early) << -1;
    QTest::newRow("status smaller") << int(RkItemListModel::VersionControlStatus) << QVariant(1)
                                    << QVariant(3) << 1;
    QTest::newRow("status larger") << int(RkItemListModel::VersionControlStatus) << QVariant(3)
                                   << QVariant(1) << 0;
    QTest::newRow("status equal") << int(RkItemListModel::VersionControlStatus) << QVariant(2)
                                  << QVariant(2) << 0;
    // Sizes that differ only above 32 bits still order.
    QTest::newRow("larger file") << int(RkItemListModel::FileSize)
                                 << QVariant(qlonglong(5) << 32) << QVariant(qlonglong(1)) << 1;
    QTest::newRow("smaller file") << int(RkItemListModel::FileSize)
                                  << QVariant(qlonglong(4) << 32)
                                  << QVariant(qlonglong(5) << 32) << -1;
    QTest::newRow("equal files") << int(RkItemListModel::FileSize) << QVariant(qlonglong(7))
                                 << QVariant(qlonglong(7)) << 0;
    QTest::newRow("more frames") << int(RkItemListModel::FrameCount) << QVariant(12)
                                 << QVariant(5) << 1;
    QTest::newRow("fewer frames") << int(RkItemListModel::FrameCount) << QVariant(5)
                                  << QVariant(12) << -1;
    QTest::newRow("name first") << int(RkItemListModel::Name) << QVariant("alpha")
                                << QVariant("beta") << -1;
    QTest::newRow("name second") << int(RkItemListModel::Name) << QVariant("beta")
                                 << QVariant("alpha") << 1;
    QTest::newRow("type equal") << int(RkItemListModel::FileType) << QVariant("png")
                                << QVariant("png") << 0;
    QTest::newRow("paths do not sort") << int(RkItemListModel::FullPath) << QVariant("/a")
                                       << QVariant("/b") << 0;
  }
  void compare() {
    QFETCH(int, type);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(int, sign);
    RowsModel model;
    const auto t = RkItemListModel::DataType(type);
    model.addRow(t, first);
    model.addRow(t, second);
    const int result = model.compareData(t, 0, 1);
    QCOMPARE(result > 0 ? 1 : result < 0 ? -1 : 0, sign);
  }

  void orderStartsByNameDescending() {
    RowsModel model;
    QCOMPARE(model.getCurrentOrderType(), RkItemListModel::Name);
    QVERIFY(model.isDiscendentOrder());
    model.setOrderType(RkItemListModel::FrameCount);
    model.setIsDiscendentOrder(false);
    QCOMPARE(model.getCurrentOrderType(), RkItemListModel::FrameCount);
    QVERIFY(!model.isDiscendentOrder());
  }

  void statusPictures() {
    for (int status = -1; status <= 11; ++status) {
      const bool hasPicture = status >= 1 && status <= 10 && status != RkItemListModel::VC_Missing;
      QCOMPARE(!getStatusPixmap(status).isNull(), hasPicture);
    }
    // One picture per status, shared from call to call.
    QCOMPARE(getStatusPixmap(2).cacheKey(), RkItemListModel::getStatusPixmap(2).cacheKey());
    QVERIFY(getStatusPixmap(2).toImage() != getStatusPixmap(3).toImage());

    // The row of pictures, to look at.
    QImage row(11 * 20, 20, QImage::Format_ARGB32);
    row.fill(Qt::white);
    QPainter p(&row);
    for (int status = 0; status <= 10; ++status)
      if (!getStatusPixmap(status).isNull())
        p.drawPixmap(QRect(status * 20 + 1, 1, 18, 18), getStatusPixmap(status));
    p.end();
    row.save(QDir(QCoreApplication::applicationDirPath()).filePath("p4_status_pictures.png"));
  }

  void selectAllSkipsTheParentEntry_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("parent first") << names({"..", "a", "b"}) << QList<int>{1, 2};
    QTest::newRow("no parent") << names({"a", "..", "b"}) << QList<int>{0, 1, 2};
    QTest::newRow("parent alone") << names({".."}) << QList<int>{};
    QTest::newRow("empty") << names({}) << QList<int>{};
    QTest::newRow("case and dots exact") << names({"...", "b"}) << QList<int>{0, 1};
  }
  void selectAllSkipsTheParentEntry() {
    QFETCH(QStringList, items);
    QFETCH(QList<int>, selected);
    RowsModel model;
    for (const QString &name : items) model.addRow(RkItemListModel::Name, name);
    RkItemSelection selection;
    selection.setModel(&model);
    selection.select(0, true);
    QSignalSpy changed(&selection, &RkItemSelection::itemSelectionChanged);
    selection.selectAll();
    QCOMPARE(changed.count(), 1);
    const std::set<int> expected(selected.begin(), selected.end());
    QCOMPARE(selection.getSelectedIndices(), expected);
    QCOMPARE(selection.isEmpty(), expected.empty());
  }

  void everyChangeSignalsOnce() {
    RowsModel model;
    RkItemSelection selection;
    selection.setModel(&model);
    QSignalSpy changed(&selection, &RkItemSelection::itemSelectionChanged);
    selection.select(4, false);  // nothing to remove, still a signal
    QCOMPARE(changed.count(), 1);
    int indices[] = {3, 1, 3, 1, 2};
    selection.select(indices, 5);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(selection.getSelectedIndices(), (std::set<int>{1, 2, 3}));
    QVERIFY(selection.isSelected(3));
    QVERIFY(!selection.isSelected(0));
    selection.selectNone();
    QCOMPARE(changed.count(), 3);
    QVERIFY(selection.isEmpty());
  }
};

QUILBO_TEST_MAIN(argc, argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QuilboTestApplication<QApplication> app(argc, argv);
  ItemListModelTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_itemlistmodel.moc"
