// Placing lost regions: the homography fitted on the found ones, and the
// least-squares solve under it.

#include "metnum.h"
#include "predict3d.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {

struct Homography {
  double h[9];
  Predict3D::Point map(const Predict3D::Point &p) const {
    const double w = h[6] * p.x + h[7] * p.y + h[8];
    return {(h[0] * p.x + h[1] * p.y + h[2]) / w, (h[3] * p.x + h[4] * p.y + h[5]) / w};
  }
};

const Homography kTilt = {{1.1, 0.05, 12, -0.03, 0.95, -7, 0.0004, -0.0002, 1}};

}  // namespace

class PredictionTest : public QObject {
  Q_OBJECT

private slots:
  void predictsThroughTheExactHomography_data() {
    QTest::addColumn<QVector<double>>("points");  // x, y pairs; the last is lost
    QTest::newRow("four found") << QVector<double>{0, 0, 100, 0, 100, 80, 0, 80, 40, 30};
    QTest::newRow("six found")
        << QVector<double>{0, 0, 100, 0, 100, 80, 0, 80, 50, 10, 20, 60, -30, 120};
  }
  void predictsThroughTheExactHomography() {
    QFETCH(QVector<double>, points);
    const int k = points.size() / 2;
    std::vector<Predict3D::Point> initial(static_cast<size_t>(k)), current(static_cast<size_t>(k));
    std::unique_ptr<bool[]> visible(new bool[size_t(k)]);
    for (int i = 0; i < k; ++i) {
      initial[size_t(i)] = {points[2 * i], points[2 * i + 1]};
      current[size_t(i)] = kTilt.map(initial[size_t(i)]);
      visible[size_t(i)] = i < k - 1;
    }
    const Predict3D::Point truth = current.back();
    current.back()               = {-1, -1};
    const std::vector<Predict3D::Point> found(current.begin(), current.end() - 1);
    QVERIFY(Predict3D::Predict(k, initial.data(), current.data(), visible.get()));
    QVERIFY(std::fabs(current.back().x - truth.x) < 1e-9);
    QVERIFY(std::fabs(current.back().y - truth.y) < 1e-9);
    for (int i = 0; i + 1 < k; ++i) {
      QCOMPARE(current[size_t(i)].x, found[size_t(i)].x);
      QCOMPARE(current[size_t(i)].y, found[size_t(i)].y);
    }
  }

  void refusesWhatCannotBeFitted_data() {
    QTest::addColumn<QVector<double>>("points");
    QTest::addColumn<QVector<int>>("visible");
    QTest::newRow("three found") << QVector<double>{0, 0, 100, 0, 100, 80, 50, 50}
                                 << QVector<int>{1, 1, 1, 0};
    QTest::newRow("collinear") << QVector<double>{0, 0, 10, 10, 20, 20, 30, 30, 5, 40}
                               << QVector<int>{1, 1, 1, 1, 0};
    QTest::newRow("no points") << QVector<double>{} << QVector<int>{};
  }
  void refusesWhatCannotBeFitted() {
    QFETCH(QVector<double>, points);
    QFETCH(QVector<int>, visible);
    const int k = points.size() / 2;
    std::vector<Predict3D::Point> initial(size_t(k) + 1), current(size_t(k) + 1);
    std::unique_ptr<bool[]> flags(new bool[size_t(k) + 1]);
    for (int i = 0; i < k; ++i) {
      initial[size_t(i)] = {points[2 * i], points[2 * i + 1]};
      current[size_t(i)] = kTilt.map(initial[size_t(i)]);
      flags[size_t(i)]   = visible[i] != 0;
    }
    const std::vector<Predict3D::Point> before = current;
    QVERIFY(!Predict3D::Predict(k, initial.data(), current.data(), flags.get()));
    for (int i = 0; i < k; ++i) {
      QCOMPARE(current[size_t(i)].x, before[size_t(i)].x);
      QCOMPARE(current[size_t(i)].y, before[size_t(i)].y);
    }
  }

  // All found: the fit is made, nothing moves.
  void allFoundMovesNothing() {
    std::vector<Predict3D::Point> initial = {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {30, 30}};
    std::vector<Predict3D::Point> current;
    for (const auto &p : initial) current.push_back({p.x + 5.25, p.y - 3.5});
    const std::vector<Predict3D::Point> before = current;
    bool visible[5]                            = {true, true, true, true, true};
    QVERIFY(Predict3D::Predict(5, initial.data(), current.data(), visible));
    for (size_t i = 0; i < current.size(); ++i) {
      QCOMPARE(current[i].x, before[i].x);
      QCOMPARE(current[i].y, before[i].y);
    }
  }

  void choleskyReportsTheFailingRow_data() {
    QTest::addColumn<QVector<double>>("lower");  // row by row
    QTest::addColumn<int>("result");
    QTest::newRow("positive definite") << QVector<double>{4, 2, 5, -2, 1, 6} << 0;
    QTest::newRow("first pivot zero") << QVector<double>{0, 1, 1} << 1;
    QTest::newRow("second pivot negative") << QVector<double>{1, 2, 1} << 2;
  }
  void choleskyReportsTheFailingRow() {
    QFETCH(QVector<double>, lower);
    QFETCH(int, result);
    const int n = lower.size() == 3 ? 2 : 3;
    double **A  = MetNum::AllocTriangMatrix(n);
    QVERIFY(A);
    int e = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) A[i][j] = lower[e++];
    QCOMPARE(MetNum::Cholesky(n, A), result);
    if (result == 0) {
      // L·Lᵀ gives the matrix back.
      e = 0;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
          double sum = 0;
          for (int k = 0; k <= j; ++k) sum += A[i][k] * A[j][k];
          QVERIFY(std::fabs(sum - lower[e++]) < 1e-12);
        }
    }
    MetNum::FreeMatrix(n, A);
  }

  void sizesOutOfRangeAreRefused() {
    QVERIFY(!MetNum::AllocMatrix(0, 3));
    QVERIFY(!MetNum::AllocTriangMatrix(-1));
    QCOMPARE(MetNum::Cholesky(0, nullptr), -1);
    QCOMPARE(MetNum::Approx(0, 2, nullptr, nullptr, nullptr), -1);
  }

  // A straight line through noisy points: the normal equations' answer.
  void approxFitsALine() {
    const double xs[] = {0, 1, 2, 3, 4}, ys[] = {1.1, 2.9, 5.2, 7.1, 8.8};
    double **x = MetNum::AllocMatrix(2, 5);
    for (int k = 0; k < 5; ++k) x[0][k] = xs[k], x[1][k] = 1;
    double c[2];
    QCOMPARE(MetNum::Approx(5, 2, x, ys, c), 0);
    MetNum::FreeMatrix(2, x);
    QVERIFY(std::fabs(c[0] - 1.96) < 1e-12);
    QVERIFY(std::fabs(c[1] - 1.10) < 1e-12);
  }
};

QTEST_APPLESS_MAIN(PredictionTest)
#include "tst_prediction.moc"
