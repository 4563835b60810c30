#pragma once

#include "payments/BillLine.h"
#include "payments/ConsumeInfo.h"
#include "payments/IncomeInfo.h"
#include "payments/RechargeInfo.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <memory>

class PageNumberBar;
class QButtonGroup;
class QDate;
class QTableWidget;
namespace Ui { class FormMyBill; }

// The income, consumption and recharge records of the last three months. Opening the
// page asks for all three kinds of the period at once; the kind, the month and the page
// the user then picks are shown from the lists held here, eight rows a page.
class FormMyBill : public QWidget
{
    Q_OBJECT
public:
    explicit FormMyBill(QWidget *parent = nullptr);
    ~FormMyBill() override;

    const QList<IncomeInfo> &incomes() const { return m_incomeList; }
    const QList<ConsumeInfo> &consumptions() const { return m_consumeList; }
    const QList<RechargeInfo> &recharges() const { return m_rechargeList; }

signals:
    void signal_refresh_income_widgetTable();
    void signal_refresh_consume_widgetTable();
    void signal_refresh_recharge_widgetTable();

public slots:
    // Asks for the three kinds of records of the period again.
    void slot_ShowMyBill();

private slots:
    void slot_refresh_income_widgetTable();
    void slot_refresh_consume_widgetTable();
    void slot_refresh_recharge_widgetTable();
    void on_pushButtonIncomeRecord_clicked();
    void on_pushButtonConsumeRecord_clicked();
    void on_pushButtonRechargeRecord_clicked();
    void on_pushButtonOneMonth_clicked();
    void on_pushButtonTwoMOnth_clicked();
    void on_pushButtonThreeMonth_clicked();
    void on_pushButtonFirstPage_clicked();
    void on_pushButtonPrevPage_clicked();
    void on_pushButton_NextPage_clicked();
    void on_pushButton_LastPage_clicked();
    void on_stackedWidget_currentChanged(int index);
    void slot_query_income_reply_finished(QJsonObject obj, void *);
    void slot_query_consume_reply_finished(QJsonObject obj, void *);
    void slot_query_recharge_reply_finished(QJsonObject obj, void *);

private:
    enum Kind { Income = 0, Consume = 1, Recharge = 2 };

    void applyStyle();
    void setUpTables();
    void buildGroups();
    void query_income(const QDate &begin, const QDate &end);
    void query_consume(const QDate &begin, const QDate &end);
    void query_recharge(const QDate &begin, const QDate &end);

    Kind checkedKind() const;
    QTableWidget *tableOf(Kind kind) const;
    QWidget *stackPageOf(Kind kind) const;
    bool hasRecords(Kind kind) const;
    // The checked kind's records of the chosen month, in list order.
    QList<BillLine> chosenLines() const;
    int selectedMonthsBack() const;
    int checkedPageCount() const;

    // Page 1 of the checked kind on its own stack page, or its placeholder when the kind
    // has no record at all.
    void showCheckedKind();
    void goToPage(int page);
    void fillTable(QTableWidget *table, const QList<BillLine> &lines, int page);

    std::unique_ptr<Ui::FormMyBill> ui;
    QButtonGroup *m_kindButtons = nullptr;
    QButtonGroup *m_monthButtons = nullptr;
    PageNumberBar *m_pageButtons = nullptr;
    int m_rowsOnPage = 0;
    QList<IncomeInfo> m_incomeList;
    QList<ConsumeInfo> m_consumeList;
    QList<RechargeInfo> m_rechargeList;
};
