#pragma once

#include <QStringList>
#include <QVector>

// The home regions the profile page offers: 31 provinces and, index-aligned, the cities
// of each. Built by static initialisation and never changed afterwards; look cities up
// by the province's index, never by its name (some names occur twice).
extern const QStringList g_listProvince;
extern const QVector<QStringList> g_vecCityList;
