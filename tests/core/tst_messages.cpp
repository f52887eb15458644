#include "tmessagerepository.h"
#include "tstringtable.h"

#include <QtTest>

namespace {

class FrenchTranslator final : public QTranslator {
public:
  QString translate(const char *context, const char *sourceText, const char *,
                    int) const override {
    if (QByteArray(context) == "TStringTable" && QByteArray(sourceText) == "Save")
      return QString::fromUtf8("Enregistrer");
    return QString();
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

private slots:
  void postsArriveOnTheRepositoryThread() {
    TMessageRepository *repo = TMessageRepository::instance();
    repo->clear();
    QThread *mainThread = QThread::currentThread();
    QList<QThread *> threads;
    connect(repo, &TMessageRepository::messageReceived, this,
            [&](int, const QString &) { threads << QThread::currentThread(); },
            Qt::DirectConnection);
    QSignalSpy received(repo, &TMessageRepository::messageReceived);
    QSignalSpy opened(repo, &TMessageRepository::openMessageCenter);

    repo->post(TMessageRepository::Info, "saved");
    QCOMPARE(received.count(), 1);
    QCOMPARE(opened.count(), 0);

    std::unique_ptr<QThread> worker(QThread::create(
        [repo] { repo->post(TMessageRepository::Error, "render failed: disk full"); }));
    worker->start();
    QVERIFY(worker->wait());
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(received.at(1).at(0).toInt(), int(TMessageRepository::Error));
    QCOMPARE(received.at(1).at(1).toString(), QString("render failed: disk full"));
    QCOMPARE(threads, QList<QThread *>({mainThread, mainThread}));
    QCOMPARE(repo->getMessages().size(), 2);
    disconnect(repo, nullptr, this, nullptr);
  }

  void stringTableFollowsTheTranslators() {
    TStringTable::updateTranslation("English");
    QCOMPARE(TStringTable::translate("Save"), std::wstring(L"Save"));
    FrenchTranslator translator;
    QCoreApplication::installTranslator(&translator);
    TStringTable::updateTranslation("French");
    QCOMPARE(TStringTable::getLanguage(), std::string("French"));
    QCOMPARE(TStringTable::translateQString("Save"), QString::fromUtf8("Enregistrer"));
    QCOMPARE(TStringTable::translate("Unknown name"), std::wstring(L"Unknown name"));
    QCoreApplication::removeTranslator(&translator);
  }
};

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"
