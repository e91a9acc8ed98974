#include "finance/defaultcategories.h"

namespace Finance {

using namespace Qt::StringLiterals;

const QList<DefaultCategory> &defaultCategories()
{
    static const QList<DefaultCategory> categories = {
        {u"Salary"_s,
         u"income"_s,
         u"briefcase"_s,
         u"#22c55e"_s,
         {{u"Net Pay"_s, u"banknote"_s}, {u"Bonus"_s, u"gift"_s}, {u"Freelance"_s, u"laptop"_s}}},
        {u"Passive Income"_s,
         u"income"_s,
         u"trending-up"_s,
         u"#10b981"_s,
         {{u"Dividends"_s, u"bar-chart"_s}, {u"Interest"_s, u"percent"_s}, {u"Rental Income"_s, u"home"_s}}},
        {u"Fixed Costs"_s,
         u"expense"_s,
         u"lock"_s,
         u"#ef4444"_s,
         {{u"Rent"_s, u"home"_s},
          {u"Electricity"_s, u"zap"_s},
          {u"Internet"_s, u"wifi"_s},
          {u"Insurance"_s, u"shield"_s},
          {u"Phone"_s, u"smartphone"_s}}},
        {u"Living Expenses"_s,
         u"expense"_s,
         u"shopping-cart"_s,
         u"#f97316"_s,
         {{u"Groceries"_s, u"apple"_s}, {u"Personal Care"_s, u"droplet"_s}, {u"Clothing"_s, u"shirt"_s}}},
        {u"Transportation"_s,
         u"expense"_s,
         u"car"_s,
         u"#8b5cf6"_s,
         {{u"Car"_s, u"car"_s}, {u"Gas"_s, u"fuel"_s}, {u"Public Transit"_s, u"train"_s}}},
        {u"Leisure"_s,
         u"expense"_s,
         u"smile"_s,
         u"#ec4899"_s,
         {{u"Dining Out"_s, u"utensils"_s},
          {u"Movies & Media"_s, u"film"_s},
          {u"Sports"_s, u"dumbbell"_s},
          {u"Hobbies"_s, u"palette"_s}}},
        {u"Health"_s,
         u"expense"_s,
         u"heart"_s,
         u"#14b8a6"_s,
         {{u"Doctor"_s, u"stethoscope"_s}, {u"Pharmacy"_s, u"pill"_s}}},
        {u"Education"_s,
         u"expense"_s,
         u"book-open"_s,
         u"#6366f1"_s,
         {{u"Books"_s, u"book"_s}, {u"Courses"_s, u"graduation-cap"_s}, {u"Software"_s, u"code"_s}}},
        {u"Subscriptions"_s,
         u"expense"_s,
         u"repeat"_s,
         u"#f43f5e"_s,
         {{u"Streaming"_s, u"tv"_s}, {u"Cloud"_s, u"cloud"_s}, {u"Memberships"_s, u"users"_s}}},
        {u"Investments"_s,
         u"expense"_s,
         u"line-chart"_s,
         u"#0ea5e9"_s,
         {{u"Stocks & ETFs"_s, u"bar-chart-2"_s},
          {u"Crypto"_s, u"bitcoin"_s},
          {u"Real Estate"_s, u"building"_s}}},
        {u"Other"_s, u"expense"_s, u"more-horizontal"_s, u"#94a3b8"_s, {}},
    };
    return categories;
}

} // namespace Finance
