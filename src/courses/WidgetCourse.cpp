#include "WidgetCourse.h"

#include "chat/CircleImageLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WidgetCourse::WidgetCourse(const CourseInfo &info, QWidget *parent)
    : QWidget(parent), m_info(info)
{
    setFixedHeight(140);
    auto *poster = new CircleImageLabel(this);
    poster->setObjectName("LabelPoster");
    poster->setFixedSize(100, 100);
    poster->setStyleSheet("background-color:rgb(222, 222, 222); border-radius:50px;");
    poster->setImageUrl(info.ciCoverImg);

    auto *name = new QLabel(info.ciName, this);
    name->setObjectName("LabelCourseName");
    auto *teacher = new QLabel(info.nickName, this);
    teacher->setObjectName("LabelTeacherName");
    auto *dates = new QLabel(QStringLiteral("%1 - %2").arg(info.beginDate, info.endDate), this);
    dates->setObjectName("LabelDate");
    auto *price = new QLabel(QStringLiteral("¥%1").arg(info.ciPrice, 0, 'f', 2), this);
    price->setObjectName("LabelPrice");
    auto *enter = new QPushButton(QStringLiteral("进入答疑"), this);
    enter->setObjectName("PButtonEnterChat");
    connect(enter, &QPushButton::clicked, this, [this] { emit signal_enter_course_chat(m_info.ciId); });

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(teacher);
    texts->addWidget(dates);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->addWidget(poster);
    row->addLayout(texts, 1);
    row->addWidget(price);
    row->addWidget(enter);
}
