#pragma once

#include <QWidget>

#include <memory>

struct ResourceNode;
namespace Ui {
class WidgetResourceNode;
}

// One cell of the move dialog's grid: the large picture of a node's type and its name.
class WidgetResourceNode : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetResourceNode(QWidget *parent = nullptr);
    ~WidgetResourceNode() override;

    void setNode(ResourceNode *node);
    ResourceNode *node() const { return m_pNode; }

private:
    std::unique_ptr<Ui::WidgetResourceNode> ui;
    ResourceNode *m_pNode = nullptr;  // not owned
};
