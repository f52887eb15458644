#pragma once

// The whole content of a scene as text, one fact per line, read through the
// model's own accessors (never through the file format), so two scenes are
// equal in every saved field exactly when their dumps are equal. Levels are
// named, never addressed; frame tables of drawing levels are left out since
// they come from the level files, not from the scene file.

#include "boarditem.h"
#include "cleanupparameters.h"
#include "fxdag.h"
#include "kravoscene.h"
#include "navigationtags.h"
#include "tcamera.h"
#include "tcolumnfx.h"
#include "tlevelset.h"
#include "toutputproperties.h"
#include "tproperty.h"
#include "trendersettings.h"
#include "tsceneproperties.h"
#include "tstageobject.h"
#include "tstageobjectspline.h"
#include "tstageobjecttree.h"
#include "txsheet.h"
#include "txshcellcolumn.h"
#include "txshchildlevel.h"
#include "txshfoldercolumn.h"
#include "txshnoteset.h"
#include "txshpalettelevel.h"
#include "txshsimplelevel.h"
#include "vectorizerparameters.h"
#include "txshsoundcolumn.h"
#include "txshsoundlevel.h"
#include "txshsoundtextlevel.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <set>

class SceneFileDump {
  QStringList m_lines;
  std::set<const TXsheet *> m_sheets;

  static QString num(double v) { return QString::number(v, 'g', 17); }
  static QString pix(const TPixel32 &c) {
    return QString("%1,%2,%3,%4").arg(c.r).arg(c.g).arg(c.b).arg(c.m);
  }
  static QString fid(const TFrameId &f) {
    return QString("%1%2~%3%4")
        .arg(f.getNumber())
        .arg(f.getLetter())
        .arg(f.getZeroPadding())
        .arg(QChar(f.getStartSeqInd()));
  }
  static QString path(const TFilePath &p) { return "[" + p.getQString() + "]"; }
  static QString camera(const TCamera &c) {
    const TRect r = c.getInterestRect();
    return QString("size %1x%2 res %3x%4 xprev %5 interest %6,%7,%8,%9")
        .arg(num(c.getSize().lx), num(c.getSize().ly))
        .arg(c.getRes().lx)
        .arg(c.getRes().ly)
        .arg(c.isXPrevalence())
        .arg(r.x0)
        .arg(r.y0)
        .arg(r.x1)
        .arg(r.y1);
  }
  static QString levelName(const TXshLevel *level) {
    return level ? QString::fromStdWString(level->getName()) : QString("-");
  }
  void add(const QString &line) { m_lines << line; }

  void output(const QString &tag, TOutputProperties *op) {
    int r0, r1, step;
    op->getRange(r0, r1, step);
    add(QString("%1 path %2 range %3 %4 %5 fps %6 multimedia %7 tile %8 threads %9")
            .arg(tag, path(op->getPath()))
            .arg(r0)
            .arg(r1)
            .arg(step)
            .arg(num(op->getFrameRate()))
            .arg(op->getMultimediaRendering())
            .arg(op->getMaxTileSizeIndex())
            .arg(op->getThreadIndex()));
    add(QString("%1 subcam %2 nonlinear %3 fidtemplate %4")
            .arg(tag)
            .arg(op->getSubcameraPreview())
            .arg(op->getNonlinearBpp())
            .arg(fid(op->formatTemplateFId())));
    const TRenderSettings &rs = op->getRenderSettings();
    add(QString("%1 render q%2 field%3 gamma %4 stretch %5/%6 stereo %7 %8 bpp %9")
            .arg(tag)
            .arg(rs.m_quality)
            .arg(rs.m_fieldPrevalence)
            .arg(num(rs.m_gamma), num(rs.m_timeStretchFrom), num(rs.m_timeStretchTo))
            .arg(rs.m_stereoscopic)
            .arg(num(rs.m_stereoscopicShift))
            .arg(rs.m_bpp));
    add(QString("%1 render linear %2 csgamma %3 shrink %4 %5 maxtile %6")
            .arg(tag)
            .arg(rs.m_linearColorSpace)
            .arg(num(rs.m_colorSpaceGamma))
            .arg(rs.m_shrinkX)
            .arg(rs.m_shrinkY)
            .arg(rs.m_maxTileSize));
    for (const std::string &ext : op->getFileFormatExtensions()) {
      TPropertyGroup *group = op->getFileFormatProperties(ext);
      for (int i = 0; i < group->getPropertyCount(); ++i) {
        TProperty *p = group->getProperty(i);
        add(QString("%1 format %2 %3 = %4")
                .arg(tag, QString::fromStdString(ext), QString::fromStdString(p->getName()),
                     QString::fromStdString(p->getValueAsString())));
      }
    }
    const BoardSettings *board = op->getBoardSettings();
    add(QString("%1 board %2 %3").arg(tag).arg(board->m_active).arg(board->m_duration));
    for (const BoardItem &item : board->m_items)
      add(QString("%1 board item %2 type %3 rect %4,%5,%6,%7 font %8 max %9")
              .arg(tag, item.m_name)
              .arg(item.m_type)
              .arg(num(item.m_rect.x()), num(item.m_rect.y()), num(item.m_rect.width()),
                   num(item.m_rect.height()), item.m_font.toString())
              .arg(item.m_maximumFontSize) +
          QString(" color %1 text %2 image %3 mode %4")
              .arg(item.m_color.name(QColor::HexArgb), item.m_text, path(item.m_imgPath))
              .arg(item.m_imgARMode));
  }

  void properties(const TSceneProperties *p) {
    for (const TCamera *c : p->getCameras()) add("camera " + camera(*c));
    output("output", p->getOutputProperties());
    output("preview", p->getPreviewProperties());
    add("bg " + pix(p->getBgColor()));
    add(QString("fieldguide %1 %2").arg(p->getFieldGuideSize()).arg(num(p->getFieldGuideAspectRatio())));
    int d, o, s;
    p->getMarkers(d, o, s);
    add(QString("markers %1 %2 %3").arg(d).arg(o).arg(s));
    add(QString("subsampling %1 %2").arg(p->getFullcolorSubsampling()).arg(p->getWbnSubsampling()));
    add("input fid " + fid(p->formatTemplateFIdForInput()));
    for (const auto &m : p->getCellMarks()) add("cellmark " + m.name + " " + pix(m.color));
    for (const auto &f : p->getColorFilters()) add("filter " + f.name + " " + pix(f.color));
    add(QString("filter on render %1").arg(p->isColumnColorFilterOnRenderEnabled()));
    for (const TPixel32 &c : p->getNoteColors()) add("notecolor " + pix(c));
    add(QString("overlay %1 %2").arg(path(p->getOverlayFile())).arg(p->getOverlayOpacity()));
    QStringList h, v;
    for (double g : p->getHGuides()) h << num(g);
    for (double g : p->getVGuides()) v << num(g);
    add("guides h " + h.join(',') + " v " + v.join(','));
    add("capture " + path(p->cameraCaptureSaveInPath()));
    const CleanupParameters &cp = *p->getCleanupParameters();
    add(QString("cleanup center %1 peg %2 rot %3 flip %4%5 off %6,%7 lock %8%9")
            .arg(cp.m_autocenterType)
            .arg(cp.m_pegSide)
            .arg(cp.m_rotate)
            .arg(cp.m_flipx)
            .arg(cp.m_flipy)
            .arg(num(cp.m_offx), num(cp.m_offy))
            .arg(cp.m_offx_lock)
            .arg(cp.m_offy_lock));
    add(QString("cleanup lp %1 field %2 adj %3 sharp %4 tc %5 noaa %6 postaa %7 desp %8 aa %9")
            .arg(cp.m_lineProcessingMode)
            .arg(num(cp.m_closestField))
            .arg(cp.m_autoAdjustMode)
            .arg(num(cp.m_sharpness))
            .arg(cp.m_transparencyCheckEnabled)
            .arg(cp.m_noAntialias)
            .arg(cp.m_postAntialias)
            .arg(cp.m_despeckling)
            .arg(cp.m_aaValue));
    add(QString("cleanup path %1 alt %2 %3 lpnone %4 camera %5")
            .arg(path(cp.m_path), num(cp.m_altBrightness), num(cp.m_altContrast),
                 QString::fromStdString(cp.m_lpNoneFormat), camera(cp.m_camera)));
    const VectorizerParameters &vp = *p->getVectorizerParameters();
    add(QString("vectorizer outline %1 visible %2 centerline %3 %4 %5 %6 %7 %8 %9")
            .arg(vp.m_isOutline)
            .arg(vp.m_visibilityBits)
            .arg(vp.m_cThreshold)
            .arg(vp.m_cAccuracy)
            .arg(vp.m_cDespeckling)
            .arg(vp.m_cMaxThickness)
            .arg(num(vp.m_cThicknessRatioFirst), num(vp.m_cThicknessRatioLast))
            .arg(QString("%1%2%3%4")
                     .arg(vp.m_cMakeFrame)
                     .arg(vp.m_cPaintFill)
                     .arg(vp.m_cAlignBoundaryStrokesDirection)
                     .arg(vp.m_cNaaSource)));
    add(QString("vectorizer outline %1 %2 %3 %4 %5 %6 %7 %8 %9%10")
            .arg(vp.m_oDespeckling)
            .arg(vp.m_oAccuracy)
            .arg(vp.m_oAdherence)
            .arg(vp.m_oAngle)
            .arg(vp.m_oRelative)
            .arg(vp.m_oMaxColors)
            .arg(vp.m_oToneThreshold)
            .arg(pix(vp.m_oTransparentColor))
            .arg(vp.m_oPaintFill)
            .arg(vp.m_oAlignBoundaryStrokesDirection));
    const FDG_INFO &f = cp.m_fdgInfo;
    add(QString("cleanup fdg %1 %2 %3 %4 %5 %6 %7 %8")
            .arg(QString::fromStdString(f.m_name))
            .arg(f.ctr_type)
            .arg(num(f.ctr_x), num(f.ctr_y), num(f.ctr_angle), num(f.ctr_skew),
                 num(f.dist_ctr_to_ctr_hole), num(f.dist_ctr_hole_to_edge)));
    for (int i = 0; i < cp.m_colors.getColorCount(); ++i) {
      const TargetColor &c = cp.m_colors.getColor(i);
      add(QString("cleanup color %1 %2 %3 %4 %5 %6 %7")
              .arg(pix(c.m_color))
              .arg(c.m_index)
              .arg(c.m_brightness)
              .arg(c.m_contrast)
              .arg(c.m_hRange)
              .arg(c.m_lineWidth)
              .arg(c.m_threshold));
    }
  }

  void level(TXshLevel *level, const QString &where) {
    QString line = QString("level %1 type %2 %3 path %4")
                       .arg(levelName(level))
                       .arg(level->getType())
                       .arg(where, path(level->getPath()));
    if (TXshSimpleLevel *sl = level->getSimpleLevel()) {
      const LevelProperties *lp = sl->getProperties();
      const LevelOptions &o     = lp->options();
      line += QString(" scan %1 policy %2 dpi %3,%4 imagedpi %5,%6 res %7x%8 bpp %9")
                  .arg(path(sl->getScannedPath()))
                  .arg(o.m_dpiPolicy)
                  .arg(num(lp->getDpi().x), num(lp->getDpi().y), num(lp->getImageDpi().x),
                       num(lp->getImageDpi().y))
                  .arg(lp->getImageRes().lx)
                  .arg(lp->getImageRes().ly)
                  .arg(lp->getBpp());
      line += QString(" optdpi %1 sub %2 aa %3 wt %4 premul %5 stop %6 gamma %7 alpha %8")
                  .arg(num(o.m_dpi))
                  .arg(o.m_subsampling)
                  .arg(o.m_antialias)
                  .arg(o.m_whiteTransp)
                  .arg(o.m_premultiply)
                  .arg(o.m_isStopMotionLevel)
                  .arg(num(o.m_colorSpaceGamma))
                  .arg(lp->hasAlpha());
      for (const TPointD &vp : o.m_vanishingPoints) line += " vp " + num(vp.x) + "," + num(vp.y);
    } else if (TXshSoundTextLevel *tl = level->getSoundTextLevel()) {
      for (int i = 0; i < tl->getFrameCount(); ++i) line += " text[" + tl->getFrameText(i) + "]";
    }
    add(line);
  }

  void keyframe(const QString &prefix, const TDoubleKeyframe &k) {
    add(QString("%1 key %2 = %3 type %4 prev %5 step %6 in %7,%8 out %9")
            .arg(prefix, num(k.m_frame), num(k.m_value))
            .arg(k.m_type)
            .arg(k.m_prevType)
            .arg(k.m_step)
            .arg(num(k.m_speedIn.x), num(k.m_speedIn.y), num(k.m_speedOut.x) + "," +
                                                             num(k.m_speedOut.y)) +
        QString(" linked %1 expr %2 file %3 %4 unit %5 sim %6")
            .arg(k.m_linkedHandles)
            .arg(QString::fromStdString(k.m_expressionText), path(k.m_fileParams.m_path))
            .arg(k.m_fileParams.m_fieldIndex)
            .arg(QString::fromStdString(k.m_unitName), num(k.m_similarShapeOffset)));
  }

  void xsheet(const QString &name, TXsheet *xsh) {
    const QString x = "xsheet " + name;
    add(QString("%1 frames %2 cameracol %3 ontop %4 cameralock %5")
            .arg(x)
            .arg(xsh->getFrameCount())
            .arg(xsh->getCameraColumnIndex())
            .arg(xsh->isCurrentDrawingOnTop())
            .arg(xsh->getColumn(-1)->isLocked()));
    std::vector<TXsheet *> children;
    for (int c = 0; c < xsh->getColumnCount(); ++c) {
      TXshColumn *col = xsh->getColumn(c);
      if (!col) continue;
      const QString p = QString("%1 col %2").arg(x).arg(c);
      QStringList folders;
      for (int id : col->getFolderIdStack()) folders << QString::number(id);
      add(QString("%1 kind %2 opacity %3 filter %4 flags %5%6%7%8%9")
              .arg(p)
              .arg(col->getColumnType())
              .arg(int(col->getOpacity()))
              .arg(col->getColorFilterId())
              .arg(col->isLocked())
              .arg(col->isPreviewVisible())
              .arg(col->isCamstandVisible())
              .arg(col->isMask())
              .arg(col->isInvertedMask()) +
          QString("%1%2 folders %3").arg(col->isAlphaLocked()).arg(col->isIconVisible()).arg(
              folders.join(',')));
      if (TFx *fx = col->getFx())
        add(QString("%1 fx %2 %3")
                .arg(p, QString::fromStdWString(fx->getFxId()), QString::fromStdWString(fx->getName())));
      for (const auto &loop : col->getLoops()) add(QString("%1 loop %2-%3").arg(p).arg(loop.first).arg(loop.second));
      if (TXshSoundColumn *sc = col->getSoundColumn()) add(p + " volume " + num(sc->getVolume()));
      if (TXshFolderColumn *fc = col->getFolderColumn())
        add(QString("%1 folder %2 expanded %3").arg(p).arg(fc->getFolderColumnFolderId()).arg(fc->isExpanded()));
      if (TXshCellColumn *cells = col->getCellColumn()) {
        const QMap<int, int> marks = cells->getCellMarks();
        for (auto it = marks.begin(); it != marks.end(); ++it)
          add(QString("%1 mark %2 = %3").arg(p).arg(it.key()).arg(it.value()));
        int r0, r1;
        if (cells->getRange(r0, r1) > 0) {
          QStringList runs;
          int r = r0;
          while (r <= r1) {
            const TXshCell cell = cells->getCell(r, false, false);
            int n               = 1;
            while (r + n <= r1 && cells->getCell(r + n, false, false) == cell &&
                   fid(cells->getCell(r + n, false, false).m_frameId) == fid(cell.m_frameId))
              ++n;
            runs << QString("%1x%2:%3")
                        .arg(n)
                        .arg(cell.isEmpty() ? QString(".")
                                            : cell.m_level->getZeraryFxLevel()
                                                  ? QString("zerary")
                                                  : levelName(cell.m_level.getPointer()))
                        .arg(cell.isEmpty() ? QString() : fid(cell.m_frameId));
            if (TXshChildLevel *child = cell.getChildLevel()) children.push_back(child->getXsheet());
            r += n;
          }
          add(QString("%1 cells from %2: %3").arg(p).arg(r0).arg(runs.join(' ')));
        }
      }
    }

    TStageObjectTree *tree = xsh->getStageObjectTree();
    add(QString("%1 current camera %2 preview %3")
            .arg(x)
            .arg(tree->getCurrentCameraId().getCode())
            .arg(tree->getCurrentPreviewCameraId().getCode()));
    for (int i = 0; i < tree->getSplineCount(); ++i) {
      const TStageObjectSpline *s = tree->getSpline(i);
      QStringList pts, ipts;
      for (const TPointD &pt : s->getStroke()) pts << num(pt.x) + "," + num(pt.y);
      for (const TPointD &pt : s->getInterpolationStroke()) ipts << num(pt.x) + "," + num(pt.y);
      add(QString("%1 spline %2 %3 active %4 color %5 steps %6 width %7 step %8 playing %9")
              .arg(x)
              .arg(s->getId())
              .arg(QString::fromStdString(s->getName()))
              .arg(s->getActive())
              .arg(s->getColor())
              .arg(s->getSteps())
              .arg(s->getWidth())
              .arg(s->getCurrentStep())
              .arg(s->getIsPlaying()) +
          " stroke " + pts.join(' ') + " interp " + ipts.join(' '));
    }
    for (TStageObject *o : tree->getStageObjects()) {
      const QString p = x + " object " + QString::fromStdString(o->getId().toString());
      TPointD center, offset;
      o->getCenterAndOffset(center, offset);
      add(QString("%1 name %2 own %3 parent %4 handle %5 phandle %6 center %7,%8 offset %9")
              .arg(p, QString::fromStdString(o->getName()))
              .arg(o->hasSpecifiedName())
              .arg(QString::fromStdString(o->getParent().toString()),
                   QString::fromStdString(o->getHandle()),
                   QString::fromStdString(o->getParentHandle()), num(center.x), num(center.y),
                   num(offset.x) + "," + num(offset.y)) +
          QString(" noscalez %1 cycle %2 spline %3")
              .arg(num(o->getNoScaleZ()))
              .arg(o->isCycleEnabled())
              .arg(o->getSpline() ? o->getSpline()->getId() : -1));
      if (const TCamera *cam = o->getCamera()) add(p + " camera " + camera(*cam));
      const QStack<int> ids               = o->getGroupIdStack();
      const QStack<std::wstring> names    = o->getGroupNameStack();
      for (int g = 0; g < ids.size(); ++g)
        add(QString("%1 group %2 %3").arg(p).arg(ids[g]).arg(QString::fromStdWString(names.value(g))));
      for (int c = 0; c < TStageObject::T_ChannelCount; ++c) {
        const TDoubleParam *param = o->getParam(TStageObject::Channel(c));
        const QString cp          = QString("%1 ch%2").arg(p).arg(c);
        add(cp + " default " + num(param->getDefaultValue()));
        for (int k = 0; k < param->getKeyframeCount(); ++k) keyframe(cp, param->getKeyframe(k));
      }
      TStageObject::KeyframeMap keys;
      o->getKeyframes(keys);
      for (const auto &k : keys)
        add(QString("%1 keyframe %2 ease %3 %4").arg(p).arg(k.first).arg(num(k.second.m_easeIn), num(k.second.m_easeOut)));
    }

    FxDag *dag = xsh->getFxDag();
    add(QString("%1 dag grid %2 xsheetfx %3 %4")
            .arg(x)
            .arg(dag->getDagGridDimension())
            .arg(QString::fromStdWString(dag->getXsheetFx()->getFxId()),
                 QString::fromStdWString(dag->getXsheetFx()->getName())));
    auto fxName = [&](TFx *fx) {
      if (!fx) return QString("none");
      if (fx == dag->getXsheetFx()) return QString("xsheet");
      if (TColumnFx *cfx = dynamic_cast<TColumnFx *>(fx))
        return QString("column %1").arg(cfx->getColumnIndex());
      return QString::fromStdWString(fx->getFxId());
    };
    for (int i = 0; i < dag->getTerminalFxs()->getFxCount(); ++i)
      add(x + " terminal " + fxName(dag->getTerminalFxs()->getFx(i)));
    for (int i = 0; i < dag->getOutputFxCount(); ++i) {
      TOutputFx *ofx = dag->getOutputFx(i);
      add(QString("%1 output %2 %3 %4 <- %5")
              .arg(x)
              .arg(i)
              .arg(QString::fromStdWString(ofx->getFxId()), QString::fromStdWString(ofx->getName()),
                   fxName(ofx->getInputPort().getFx())));
    }
    TXshNoteSet *notes = xsh->getNotes();
    for (int i = 0; i < notes->getCount(); ++i) {
      const TXshNoteSet::Note n = notes->getNote(i);
      add(QString("%1 note color %2 at %3,%4 pos %5,%6 text %7")
              .arg(x)
              .arg(n.m_colorIndex)
              .arg(n.m_row)
              .arg(n.m_col)
              .arg(num(n.m_pos.x), num(n.m_pos.y), n.m_text));
    }
    for (const NavigationTags::Tag &t : xsh->getNavigationTags()->getTags())
      add(QString("%1 tag %2 %3 %4").arg(x).arg(t.m_frame).arg(t.m_label, t.m_color.name(QColor::HexArgb)));

    for (TXsheet *child : children)
      if (m_sheets.insert(child).second) {
        // Sub-xsheets are named after the level that holds them.
        QString childName = "?";
        for (int c = 0; c < xsh->getColumnCount(); ++c) {
          TXshCellColumn *cells = xsh->getColumn(c) ? xsh->getColumn(c)->getCellColumn() : nullptr;
          if (!cells) continue;
          std::vector<TXshLevel *> levels;
          cells->getLevels(levels);
          for (TXshLevel *l : levels)
            if (l->getChildLevel() && l->getChildLevel()->getXsheet() == child) childName = levelName(l);
        }
        xsheet(childName, child);
      }
  }

public:
  static QString dump(const KravoScene &scene) {
    SceneFileDump d;
    d.add("path " + path(scene.getScenePath()));
    d.add(QString("frames %1").arg(scene.getFrameCount()));
    d.properties(scene.getProperties());
    TLevelSet *cast = scene.getLevelSet();
    d.add("cast default " + path(cast->getDefaultFolder()));
    std::function<void(const TFilePath &)> folders = [&](const TFilePath &parent) {
      std::vector<TFilePath> list;
      cast->listFolders(list, parent);
      for (const TFilePath &f : list) {
        d.add("cast folder " + path(f));
        folders(f);
      }
    };
    folders(TFilePath());
    for (int i = 0; i < cast->getLevelCount(); ++i)
      d.level(cast->getLevel(i), "in " + path(cast->getFolder(cast->getLevel(i))));
    std::set<TXshLevel *> used;
    scene.getTopXsheet()->getUsedLevels(used);
    for (int i = 0; i < cast->getLevelCount(); ++i)
      if (TXshChildLevel *child = cast->getLevel(i)->getChildLevel())
        child->getXsheet()->getUsedLevels(used);
    std::vector<TXshLevel *> outside;
    for (TXshLevel *l : used)
      if (!cast->hasLevel(l) && !l->getZeraryFxLevel()) outside.push_back(l);
    std::sort(outside.begin(), outside.end(),
              [](TXshLevel *a, TXshLevel *b) { return a->getName() < b->getName(); });
    for (TXshLevel *l : outside) d.level(l, "outside the cast");
    d.m_sheets.insert(scene.getTopXsheet());
    d.xsheet("top", scene.getTopXsheet());
    // Sub-xsheets of the cast that no sheet shows.
    for (int i = 0; i < cast->getLevelCount(); ++i)
      if (TXshChildLevel *child = cast->getLevel(i)->getChildLevel())
        if (d.m_sheets.insert(child->getXsheet()).second)
          d.xsheet(levelName(child), child->getXsheet());
    return d.m_lines.join('\n');
  }
};
