#pragma once

// The style-sheet properties of the xsheet viewer: the application's style
// sheet sets them by name (qproperty-...), every section paints with them.
// A colour stays invalid and a picture name empty until the sheet sets it.

#include <QColor>
#include <QFrame>
#include <QString>

class XsheetStyle : public QFrame {
  Q_OBJECT

  // Backgrounds and lines
  Q_PROPERTY(QColor LightLightBGColor READ getLightLightBGColor WRITE setLightLightBGColor)
  Q_PROPERTY(QColor LightBGColor READ getLightBGColor WRITE setLightBGColor)
  Q_PROPERTY(QColor BGColor READ getBGColor WRITE setBGColor)
  Q_PROPERTY(QColor DarkBGColor READ getDarkBGColor WRITE setDarkBGColor)
  Q_PROPERTY(QColor LightLineColor READ getLightLineColor WRITE setLightLineColor)
  Q_PROPERTY(QColor DarkLineColor READ getDarkLineColor WRITE setDarkLineColor)
  Q_PROPERTY(QColor ColumnIconLineColor READ getColumnIconLineColor WRITE setColumnIconLineColor)
  Q_PROPERTY(
      QColor TimelineIconLineColor READ getTimelineIconLineColor WRITE setTimelineIconLineColor)
  Q_PROPERTY(QColor CurrentRowBgColor READ getCurrentRowBgColor WRITE setCurrentRowBgColor)
  Q_PROPERTY(QColor MarkerLineColor READ getMarkerLineColor WRITE setMarkerLineColor)
  Q_PROPERTY(QColor SecMarkerLineColor READ getSecMarkerLineColor WRITE setSecMarkerLineColor)
  Q_PROPERTY(QColor SelectedMarkerLineColor READ getSelectedMarkerLineColor WRITE
                 setSelectedMarkerLineColor)
  Q_PROPERTY(QColor VerticalLineColor READ getVerticalLineColor WRITE setVerticalLineColor)
  Q_PROPERTY(
      QColor VerticalLineHeadColor READ getVerticalLineHeadColor WRITE setVerticalLineHeadColor)

public:
  explicit XsheetStyle(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
      : QFrame(parent, flags) {}

  QColor getLightLightBGColor() const { return m_lightLightBGColor; }
  void setLightLightBGColor(const QColor &c) { m_lightLightBGColor = c; }
  QColor getLightBGColor() const { return m_lightBGColor; }
  void setLightBGColor(const QColor &c) { m_lightBGColor = c; }
  QColor getBGColor() const { return m_bgColor; }
  void setBGColor(const QColor &c) { m_bgColor = c; }
  QColor getDarkBGColor() const { return m_darkBGColor; }
  void setDarkBGColor(const QColor &c) { m_darkBGColor = c; }
  QColor getLightLineColor() const { return m_lightLineColor; }
  void setLightLineColor(const QColor &c) { m_lightLineColor = c; }
  QColor getDarkLineColor() const { return m_darkLineColor; }
  void setDarkLineColor(const QColor &c) { m_darkLineColor = c; }
  QColor getColumnIconLineColor() const { return m_columnIconLineColor; }
  void setColumnIconLineColor(const QColor &c) { m_columnIconLineColor = c; }
  QColor getTimelineIconLineColor() const { return m_timelineIconLineColor; }
  void setTimelineIconLineColor(const QColor &c) { m_timelineIconLineColor = c; }
  QColor getCurrentRowBgColor() const { return m_currentRowBgColor; }
  void setCurrentRowBgColor(const QColor &c) { m_currentRowBgColor = c; }
  QColor getMarkerLineColor() const { return m_markerLineColor; }
  void setMarkerLineColor(const QColor &c) { m_markerLineColor = c; }
  QColor getSecMarkerLineColor() const { return m_secMarkerLineColor; }
  void setSecMarkerLineColor(const QColor &c) { m_secMarkerLineColor = c; }
  QColor getSelectedMarkerLineColor() const { return m_selectedMarkerLineColor; }
  void setSelectedMarkerLineColor(const QColor &c) { m_selectedMarkerLineColor = c; }
  QColor getVerticalLineColor() const { return m_verticalLineColor; }
  void setVerticalLineColor(const QColor &c) { m_verticalLineColor = c; }
  QColor getVerticalLineHeadColor() const { return m_verticalLineHeadColor; }
  void setVerticalLineHeadColor(const QColor &c) { m_verticalLineHeadColor = c; }

private:
  QColor m_lightLightBGColor, m_lightBGColor, m_bgColor, m_darkBGColor, m_lightLineColor,
      m_darkLineColor, m_columnIconLineColor, m_timelineIconLineColor, m_currentRowBgColor,
      m_markerLineColor, m_secMarkerLineColor, m_selectedMarkerLineColor, m_verticalLineColor,
      m_verticalLineHeadColor;
};
