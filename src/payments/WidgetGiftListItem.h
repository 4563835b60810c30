#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

class StoredPicture;
namespace Ui { class WidgetGiftListItem; }

// One cell of the gift grid: the gift's picture and its price, framed orange while it
// is the chosen gift.
class WidgetGiftListItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetGiftListItem(QWidget *parent = nullptr);
    ~WidgetGiftListItem() override;

    // The gift at `index` of the list; its picture comes from the picture cache or the
    // upload server.
    void initData(int index, const QString &picturePath, double price);
    // True: the plain grey frame; false: the orange frame of the chosen gift.
    void setNormal(bool isNormal);

    int index() const { return m_nIndex; }

public slots:
    void slot_GetIconImg(QPixmap pix, void *);
    // The frames are drawn through setNormal; the choice itself changes nothing here.
    void setCheckState(int index, bool checked);

private:
    std::unique_ptr<Ui::WidgetGiftListItem> ui;
    StoredPicture *m_picture = nullptr;
    int m_nIndex = -1;
    QString m_strPicturePath;
};
