#include "formula/arithmetic.h"
#include "formula/cellref.h"
#include "formula/engine.h"
#include "formula/numbertext.h"
#include "formula/rowruns.h"
#include "formula/rowtemplate.h"
#include "formula/sheetcalculator.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Formula;

namespace {

// Cells given as "A1=text" (the first "=" separates the address).
Sheet sheetWith(const QStringList &cells, int rows = 20)
{
    Sheet sheet(rows);
    for (const QString &entry : cells) {
        const qsizetype split = entry.indexOf(QLatin1Char('='));
        const auto pos = parseCellRef(QStringView(entry).first(split));
        Q_ASSERT(pos);
        const QString text = entry.mid(split + 1);
        sheet.setCell(pos->row, pos->col, text, text);
    }
    return sheet;
}

} // namespace

class FormulaTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evaluate_data();
    void evaluate();
    void looseNumber_data();
    void looseNumber();
    void references();
    void passes_data();
    void passes();
    void unchangedSheetIsReturnedAsIs();
    void compiledArithmeticMatchesTextPath();
    void calculatorMatchesFullRecalculation();
    void calculatorReportsChangedCells();
    void loadedSheetCarriesOneRecalculation();
    void differsOnlyInRows_data();
    void differsOnlyInRows();
    void filledDownSheetsMatchTextByTextEvaluation();
};

void FormulaTest::evaluate_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");

    const QStringList mixed{"A1=5", "A2=abc", "A3=€2,50"};
    // Numeric functions
    QTest::newRow("sum skips text") << mixed << "=SUM(A1:A3)"
                                    << "7.5";
    QTest::newRow("count") << mixed << "=COUNT(A1:A3)"
                           << "2";
    QTest::newRow("average") << mixed << "=AVERAGE(A1:A3)"
                             << "3.75";
    QTest::newRow("avg") << mixed << "=AVG(A3:A1)"
                         << "3.75";
    QTest::newRow("name ignores case") << mixed << "=sum(A1:A3)"
                                       << "7.5";
    QTest::newRow("lower-case range") << mixed << "=SUM(a1:a3)"
                                      << "0";
    QTest::newRow("sum of nothing") << QStringList() << "=SUM(A1:B2)"
                                    << "0";
    QTest::newRow("average of nothing") << QStringList() << "=AVERAGE(x)"
                                        << "0";
    QTest::newRow("min") << QStringList{"B2=-4"} << "=MIN(3, 1, B2)"
                         << "-4";
    QTest::newRow("max over rectangle") << QStringList{"A1=1", "B2=9", "A2=3"} << "=MAX(B2:A1)"
                                        << "9";
    QTest::newRow("min of nothing") << QStringList() << "=MIN(a)"
                                    << "0";
    QTest::newRow("count constants") << QStringList() << "=COUNT(1,x,2%,)"
                                     << "2";
    QTest::newRow("abs") << QStringList() << "=ABS(-3.5)"
                         << "3.5";
    QTest::newRow("abs first number") << QStringList{"A2=-2"} << "=ABS(x, A2, 7)"
                                      << "2";
    QTest::newRow("abs of nothing") << QStringList() << "=ABS(abc)"
                                    << "0";
    QTest::newRow("sqrt") << QStringList() << "=SQRT(16)"
                          << "4";
    QTest::newRow("sqrt negative") << QStringList() << "=SQRT(-4)"
                                   << "NaN";
    QTest::newRow("power") << QStringList() << "=POW(2, 10)"
                           << "1024";
    QTest::newRow("power default square") << QStringList() << "=POWER(3)"
                                          << "9";
    QTest::newRow("power empty exponent") << QStringList() << "=POWER(3, )"
                                          << "9";
    QTest::newRow("power text exponent") << QStringList() << "=POWER(3, abc)"
                                         << "1";
    QTest::newRow("power infinity") << QStringList() << "=POWER(0,-1)"
                                    << "Infinity";
    QTest::newRow("power nan") << QStringList() << "=POWER(-1, 0.5)"
                               << "NaN";
    QTest::newRow("sum overflow") << QStringList() << "=SUM(1e400)"
                                  << "Infinity";
    QTest::newRow("sum negative overflow") << QStringList() << "=SUM(-1e400)"
                                           << "-Infinity";
    QTest::newRow("sum unrounded") << QStringList() << "=SUM(0.1,0.2)"
                                   << "0.30000000000000004";
    QTest::newRow("sum negative zero") << QStringList() << "=MIN(-0)"
                                       << "0";
    QTest::newRow("nested call is no number") << QStringList{"A1=2", "B1=50"} << "=SUM(A1,MAX(B1:B3))"
                                              << "2";
    QTest::newRow("huge range") << QStringList{"A1=4"} << "=SUM(A1:A99999999)"
                                << "4";
    QTest::newRow("empty call is arithmetic") << QStringList() << "=SUM()"
                                              << "#ERROR";
    QTest::newRow("call then more") << QStringList{"A1=1", "A3=3"} << "=SUM(A1:A3)+1"
                                    << "14";
    // ROUND
    QTest::newRow("round tie up") << QStringList() << "=ROUND(2.5)"
                                  << "3";
    QTest::newRow("round tie away from zero") << QStringList() << "=ROUND(-2.5)"
                                              << "-3";
    QTest::newRow("round two decimals") << QStringList() << "=ROUND(3.14159, 2)"
                                        << "3.14";
    QTest::newRow("round binary below half") << QStringList() << "=ROUND(1.005, 2)"
                                             << "1.00";
    QTest::newRow("round exact binary tie") << QStringList() << "=ROUND(0.125, 2)"
                                            << "0.13";
    QTest::newRow("round keeps zeros") << QStringList() << "=ROUND(2, 2)"
                                       << "2.00";
    QTest::newRow("round carry") << QStringList() << "=ROUND(9.995, 2)"
                                 << "9.99";
    QTest::newRow("round carry tie") << QStringList() << "=ROUND(9.5)"
                                     << "10";
    QTest::newRow("round cell decimals ignored") << QStringList{"A1=2.567", "B1=2"} << "=ROUND(A1, B1)"
                                                 << "3";
    QTest::newRow("round small negative") << QStringList() << "=ROUND(-0.001, 2)"
                                          << "-0.00";
    QTest::newRow("round out of range") << QStringList() << "=ROUND(1, 101)"
                                        << "#ERROR";
    QTest::newRow("round negative decimals") << QStringList() << "=ROUND(1, -1)"
                                             << "#ERROR";
    // Text functions
    QTest::newRow("left zero count") << QStringList() << "=LEFT('abcdef', 0)"
                                     << "a";
    QTest::newRow("left missing count") << QStringList() << "=LEFT('abcdef')"
                                        << "a";
    QTest::newRow("left negative") << QStringList() << "=LEFT('abc', -1)"
                                   << "";
    QTest::newRow("right beyond") << QStringList() << "=RIGHT('abc', 5)"
                                  << "abc";
    QTest::newRow("right negative") << QStringList() << "=RIGHT('abc', -1)"
                                    << "";
    QTest::newRow("mid") << QStringList() << "=MID('abcdef', 2, 3)"
                         << "bcd";
    QTest::newRow("mid defaults") << QStringList() << "=MID(\"abcdef\", 0)"
                                  << "a";
    QTest::newRow("mid swapped") << QStringList() << "=MID('abcdef', 3, -2)"
                                 << "ab";
    QTest::newRow("len empty cell") << QStringList() << "=LEN(A1)"
                                    << "0";
    QTest::newRow("len utf-16") << QStringList() << "=LEN('h\u00e9\U0001F600')"
                                << "4";
    QTest::newRow("upper lower-case ref") << QStringList{"A1=mixed Case"} << "=UPPER(a1)"
                                          << "MIXED CASE";
    QTest::newRow("lower") << QStringList() << "=lower('ÄBC')"
                           << "äbc";
    QTest::newRow("trim") << QStringList{"A1=  a  b \n"} << "=TRIM(A1)"
                          << "a  b";
    QTest::newRow("concatenate") << QStringList{"B1=b"} << "=CONCATENATE('a', B1, \"c\", 4)"
                                 << "abc4";
    QTest::newRow("functions do not nest") << QStringList{"A1=x"} << "=CONCAT(UPPER(A1),'x')"
                                           << "UPPER(A1)x";
    QTest::newRow("text keeps value") << QStringList{"A1=3.14159"} << "=TEXT(A1, \"0.00\")"
                                      << "3.14159";
    QTest::newRow("one long call") << QStringList{"A1=hello", "B1=world"} << "=LEN(A1)+LEN(B1)"
                                   << "10";
    QTest::newRow("comma in quotes splits") << QStringList() << "=LEFT('a,b', 2)"
                                            << "'";
    QTest::newRow("cell count") << QStringList{"B1=3abc"} << "=LEFT('abcdef', B1)"
                                << "abc";
    // Concatenation
    QTest::newRow("concat literal and cell") << QStringList{"A1=5"} << "='Total: '&A1"
                                             << "Total: 5";
    QTest::newRow("concat three pieces") << QStringList{"A1=x", "B1=y"} << "=A1&' - '&B1"
                                         << "x - y";
    QTest::newRow("concat carries text") << QStringList{"A1=hello"} << "=A1&''"
                                         << "hello";
    QTest::newRow("concat numbers as written") << QStringList() << "=1+1&2"
                                               << "1+12";
    QTest::newRow("concat lower-case ref") << QStringList{"A1=v"} << "=$a$1&\"!\""
                                           << "v!";
    QTest::newRow("concat splits quotes") << QStringList() << "=\"a&b\""
                                          << "\"ab\"";
    QTest::newRow("concat before if") << QStringList() << "=IF(1,'a&b','c')"
                                      << "IF(1,'ab','c')";
    // IF and comparisons
    QTest::newRow("if big") << QStringList{"A1=11"} << "=IF(A1>10,'big','small')"
                            << "big";
    QTest::newRow("if small") << QStringList{"A1=5"} << "=IF(A1>10,'big','small')"
                              << "small";
    QTest::newRow("if compares first number") << QStringList{"A1=8"} << "=IF(A1+5>10,'x','y')"
                                              << "y";
    QTest::newRow("if error is true") << QStringList() << "=IF(1/0, \"yes\", \"no\")"
                                      << "yes";
    QTest::newRow("if rounded zero") << QStringList() << "=IF(0.00000000001, \"y\", \"n\")"
                                     << "n";
    QTest::newRow("if arithmetic branch") << QStringList{"A1=2"} << "=if(A1, A1*3, 0)"
                                          << "6";
    QTest::newRow("if two parts") << QStringList() << "=IF(1,2)"
                                  << "12";
    QTest::newRow("if text equality") << QStringList{"A1=x"} << "=IF(A1=\"x\",\"a\",\"b\")"
                                      << "b";
    QTest::newRow("ge reads first numbers") << QStringList() << "=1+2>=3"
                                            << "0";
    QTest::newRow("ge") << QStringList() << "=3>=3"
                        << "1";
    QTest::newRow("le") << QStringList() << "=2<=1"
                        << "0";
    QTest::newRow("lt") << QStringList() << "=2<3"
                        << "1";
    QTest::newRow("equal") << QStringList() << "=2=2.0"
                           << "1";
    QTest::newRow("double equal is no comparison") << QStringList() << "=2==2"
                                                   << "22";
    QTest::newRow("not equal reads gt") << QStringList() << "=1<>2"
                                        << "0";
    QTest::newRow("second operator ends side") << QStringList() << "=1>2>0"
                                               << "0";
    QTest::newRow("compare negative cells") << QStringList{"A1=-5", "B1=-3"} << "=A1<B1"
                                            << "1";
    QTest::newRow("compare text is false") << QStringList() << "=x>1"
                                           << "0";
    // Arithmetic and its grammar
    QTest::newRow("ref times two") << QStringList{"A1=5"} << "=$A$1*2"
                                   << "10";
    QTest::newRow("minus negative cell") << QStringList{"A1=10", "A2=-5"} << "=A1-A2"
                                         << "#ERROR";
    QTest::newRow("plus negative cell") << QStringList{"A1=10", "A2=-5"} << "=A1+A2"
                                        << "5";
    QTest::newRow("spaced minus negative cell") << QStringList{"A1=-2"} << "=1- A1"
                                                << "3";
    QTest::newRow("negative cell power") << QStringList{"A1=-2"} << "=A1**2"
                                         << "#ERROR";
    QTest::newRow("negative cell in parentheses") << QStringList{"A1=-2"} << "=(A1)**2"
                                                  << "4";
    QTest::newRow("negative cell exponent") << QStringList{"A1=-2"} << "=2**A1"
                                            << "0.25";
    QTest::newRow("negative cell makes operator") << QStringList{"A1=-3"} << "=5 A1"
                                                  << "2";
    QTest::newRow("positive cell without operator") << QStringList{"A1=3"} << "=5 A1"
                                                    << "#ERROR";
    QTest::newRow("adjacent refs glue") << QStringList{"A1=1", "B1=2"} << "=A1B1+1"
                                        << "13";
    QTest::newRow("ref glues to decimals") << QStringList{"A1=3"} << "=A1.5"
                                           << "3.5";
    QTest::newRow("lower-case ref keeps digits") << QStringList{"A1=7"} << "=a1+1"
                                                 << "2";
    QTest::newRow("run inside word") << QStringList{"A5=5"} << "=AA5*2"
                                     << "10";
    QTest::newRow("A0 is zero") << QStringList() << "=A0+1"
                                << "1";
    QTest::newRow("text cell is zero") << QStringList{"A1=hello"} << "=A1"
                                       << "0";
    QTest::newRow("loose cell") << QStringList{"A1=1.234,56"} << "=A1*2"
                                << "2469.12";
    QTest::newRow("infinite cell text vanishes") << QStringList{"A1=1e400"} << "=A1+1"
                                                 << "1";
    QTest::newRow("exponent cell") << QStringList{"A1=1e21"} << "=A1*2"
                                   << "2e+21";
    QTest::newRow("tiny cell") << QStringList{"A1=0.00000015"} << "=A1*1"
                               << "1.5e-7";
    QTest::newRow("power right assoc") << QStringList() << "=2**3**2"
                                       << "512";
    QTest::newRow("power") << QStringList() << "=2**3"
                           << "8";
    QTest::newRow("power negative exponent") << QStringList() << "=2**-1"
                                             << "0.5";
    QTest::newRow("signed power base") << QStringList() << "=-2**2"
                                       << "#ERROR";
    QTest::newRow("parenthesised power base") << QStringList() << "=(-2)**2"
                                              << "4";
    QTest::newRow("double minus") << QStringList() << "=1--2"
                                  << "#ERROR";
    QTest::newRow("leading double minus") << QStringList() << "=--1"
                                          << "#ERROR";
    QTest::newRow("double plus") << QStringList() << "=1++2"
                                 << "#ERROR";
    QTest::newRow("spaced minus") << QStringList() << "=1- -2"
                                  << "3";
    QTest::newRow("plus minus") << QStringList() << "=1+-2"
                                << "-1";
    QTest::newRow("unary chain") << QStringList() << "=+-+-1"
                                 << "1";
    QTest::newRow("leading zero") << QStringList() << "=05"
                                  << "#ERROR";
    QTest::newRow("leading zeros decimal") << QStringList() << "=00.5"
                                           << "#ERROR";
    QTest::newRow("zero point five") << QStringList() << "=0.5"
                                     << "0.5";
    QTest::newRow("point five") << QStringList() << "=.5*3"
                                << "1.5";
    QTest::newRow("trailing point") << QStringList() << "=5.*2"
                                    << "10";
    QTest::newRow("implicit call") << QStringList() << "=2(3)"
                                   << "#ERROR";
    QTest::newRow("empty parentheses") << QStringList() << "=()"
                                       << "#ERROR";
    QTest::newRow("unclosed") << QStringList() << "=(1+2"
                              << "#ERROR";
    QTest::newRow("unopened") << QStringList() << "=1+2)"
                              << "#ERROR";
    QTest::newRow("two operands") << QStringList() << "=1 2"
                                  << "#ERROR";
    QTest::newRow("double point") << QStringList() << "=1.2.3"
                                  << "#ERROR";
    QTest::newRow("exponent") << QStringList() << "=1e3"
                              << "1000";
    QTest::newRow("capital E is a reference") << QStringList() << "=1E3"
                                              << "10";
    QTest::newRow("lone e") << QStringList() << "=2e"
                            << "#ERROR";
    QTest::newRow("divide by zero") << QStringList() << "=10/0"
                                    << "#ERROR";
    QTest::newRow("zero by zero") << QStringList() << "=0/0"
                                  << "#ERROR";
    QTest::newRow("overflow") << QStringList() << "=1e308*10"
                              << "#ERROR";
    QTest::newRow("third") << QStringList() << "=1/3"
                           << "0.3333333333";
    QTest::newRow("ten decimals") << QStringList() << "=0.1+0.2"
                                  << "0.3";
    QTest::newRow("quarter") << QStringList() << "=10/4"
                             << "2.5";
    QTest::newRow("rounds to zero") << QStringList() << "=0.00000000001"
                                    << "0";
    QTest::newRow("rounds negative to zero") << QStringList() << "=-0.00000000001"
                                             << "0";
    QTest::newRow("binary tie at ten decimals") << QStringList() << "=0.00048828125*1"
                                                << "0.0004882813";
    QTest::newRow("negative zero") << QStringList() << "=0*-1"
                                   << "0";
    QTest::newRow("unknown function") << QStringList() << "=FOO(2)*3"
                                      << "6";
    QTest::newRow("only equals") << QStringList() << "="
                                 << "0";
    QTest::newRow("only letters") << QStringList() << "= abc "
                                  << "0";
    QTest::newRow("deep nesting") << QStringList() << "=" + QString(2000, u'(') + "1" + QString(2000, u')')
                                  << "#ERROR";
    // Number text
    QTest::newRow("large plain") << QStringList() << "=1e20*1"
                                 << "100000000000000000000";
    QTest::newRow("large exponent") << QStringList() << "=1e21*1"
                                    << "1e+21";
    QTest::newRow("small plain") << QStringList() << "=SUM(0.000001)"
                                 << "0.000001";
    QTest::newRow("small exponent") << QStringList() << "=SUM(0.0000001)"
                                    << "1e-7";
    QTest::newRow("small mantissa") << QStringList() << "=SUM(1.5e-7)"
                                    << "1.5e-7";
    QTest::newRow("shortest digits") << QStringList() << "=SUM(123456.789)"
                                     << "123456.789";
    QTest::newRow("shortest not rounded") << QStringList() << "=SUM(0.1,0.7)"
                                          << "0.7999999999999999";
    QTest::newRow("plain with zeros") << QStringList() << "=SUM(123e18)"
                                      << "123000000000000000000";
    QTest::newRow("big mantissa") << QStringList() << "=POWER(2, 100)"
                                  << "1.2676506002282294e+30";
    QTest::newRow("nan") << QStringList() << "=SUM(1e400,-1e400)"
                         << "NaN";
}

void FormulaTest::evaluate()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(evaluateFormula(formula, sheetWith(cells)), expected);
}

void FormulaTest::looseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("number");

    QTest::newRow("european") << "1.234,56" << true << 1234.56;
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("comma only") << "1,234" << true << 1.234;
    QTest::newRow("both marks") << "1,234.56" << true << 1.23456;
    QTest::newRow("second comma stops") << "1,000,000" << true << 1.0;
    QTest::newRow("currency and space") << "€ 9" << true << 9.0;
    QTest::newRow("percent") << "50%" << true << 50.0;
    QTest::newRow("trailing text") << "12abc" << true << 12.0;
    QTest::newRow("signed point") << "-.5" << true << -0.5;
    QTest::newRow("exponent") << "2.5E3x" << true << 2500.0;
    QTest::newRow("incomplete exponent") << "1e+" << true << 1.0;
    QTest::newRow("text") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("point") << "." << false << 0.0;
    QTest::newRow("infinity word") << "Infinity" << false << 0.0;
}

void FormulaTest::looseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, number);
    const auto parsed = parseLooseNumber(text);
    QCOMPARE(bool(parsed), isNumber);
    if (isNumber)
        QCOMPARE(*parsed, number);
}

void FormulaTest::references()
{
    QCOMPARE(parseCellRef(u"B12"), std::optional<CellPos>(CellPos{11, 1}));
    QCOMPARE(parseCellRef(u"Z01"), std::optional<CellPos>(CellPos{0, 25}));
    QVERIFY(!parseCellRef(u"A0"));
    QVERIFY(!parseCellRef(u"a1"));
    QVERIFY(!parseCellRef(u"AA1"));
    QVERIFY(!parseCellRef(u"A1 "));
    QVERIFY(parseCellRef(u"A99999999999999999999")); // beyond every sheet, reads empty
    const auto cells = expandRange(u" B2 : A1", 100);
    QVERIFY(cells);
    QCOMPARE(*cells, (QList<CellPos>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    QCOMPARE(expandRange(u"A1:A99999999", 3)->size(), 3);
    QVERIFY(!expandRange(u"A1:B2:C3"));
    QVERIFY(!expandRange(u"A1:b2"));
}

void FormulaTest::passes_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("backward chain is final") << QStringList{"A1=1", "A2==A1+1", "A3==A2+1", "A4==A3*2"}
                                             << QStringList{"A1=1", "A2=2", "A3=3", "A4=6"};
    // Each forward step costs one pass; the head of the chain lags behind.
    QTest::newRow("forward chain lags") << QStringList{"A1==A2+1", "A2==A3+1", "A3==A4+1", "A4==A5+1", "A5=1"}
                                        << QStringList{"A1=3", "A2=4", "A3=3", "A4=2"};
    QTest::newRow("self reference from its text") << QStringList{"A1==A1+1"} << QStringList{"A1=3"};
    QTest::newRow("mutual references") << QStringList{"A1==B1+1", "B1==A1+1"} << QStringList{"A1=5", "B1=6"};
    QTest::newRow("range over itself")
        << QStringList{"A1=1", "A2==SUM(A1:A3)", "A3=2"} << QStringList{"A2=9"};
    QTest::newRow("text functions see same pass")
        << QStringList{"A1=ab", "B1==UPPER(A1)", "C1==B1&A1", "D1==LEN(C1)"}
        << QStringList{"B1=AB", "C1=ABab", "D1=4"};
}

void FormulaTest::passes()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    const Sheet result = recalculateSheet(sheetWith(cells));
    for (const QString &entry : expected) {
        const qsizetype split = entry.indexOf(QLatin1Char('='));
        const auto pos = parseCellRef(QStringView(entry).first(split));
        QCOMPARE(result.value(pos->row, pos->col), entry.mid(split + 1));
    }
}

void FormulaTest::unchangedSheetIsReturnedAsIs()
{
    Sheet plain = sheetWith({"A1=1", "B2=x"});
    QCOMPARE(recalculateSheet(plain), plain);

    // A plain cell with a stale value shows its raw again.
    plain.setValue(0, 0, QStringLiteral("old"));
    QCOMPARE(recalculateSheet(plain).value(0, 0), QStringLiteral("1"));

    // Formula cells start from the value they carry.
    Sheet carried = sheetWith({"A1==A1+1"});
    carried.setValue(0, 0, QStringLiteral("10"));
    QCOMPARE(recalculateSheet(carried).value(0, 0), QStringLiteral("13"));
}

// The compiled form of an arithmetic text must give what substituting the
// numbers into the text and evaluating it gives, for every kind of value.
void FormulaTest::compiledArithmeticMatchesTextPath()
{
    const QStringList values{"3",       "-2",    "0", "-0", "2.5",  "-0.125", "1e21",
                             "-1.5e-7", "1e400", "x", "",   "12,5", "7"};
    const QStringList texts{
        "A1+B1",     "A1-B1", "-A1",    "A1**2",    "2**A1",   "(A1)**B1",   "A1*-B1",
        "1 -A1",     "1- A1", "A1/B1",  "A1>=B1",   "A1<B1+1", "A1=B1",      "-A1>2",
        "A1 B1",     "5 A1",  "A1B1",   "A1.5",     "A1e2",    "IF1",        "(A1+B1)*(A1-B1)/3",
        "A1**B1**2", "+A1",   "A1==B1", "A1>B1>A1", "1e+A1",   "A1 > B1 + 1"};
    QRandomGenerator random(7);
    for (const QString &text : texts) {
        const ArithExpr expression(text, text);
        for (int trial = 0; trial < 40; ++trial) {
            const Sheet sheet = sheetWith({"A1=" + values[random.bounded(values.size())],
                                           "B1=" + values[random.bounded(values.size())]});
            const SheetReader reader(sheet);
            const QString fromText = evaluateSubstituted(expression.substituted(reader)).text();
            QCOMPARE(expression.evaluate(reader).text(), fromText);
        }
    }
}

// Random edits on small sheets: after each, the calculator shows what a full
// recalculation of its state shows.
void FormulaTest::calculatorMatchesFullRecalculation()
{
    const QStringList backward{
        "=A{r}*2",          "=SUM(A{r}:B{r})", "=ROUND(B{r}/3, 2)", "=IF(A{r}>5,'hi','lo')",
        "=UPPER(D{r})&'!'", "=LEN(E{r})",      "=B{p}+C{r}",        "=MAX(A1:C{r})",
        "=A{r}-B{r}"};
    const QStringList forward{"=A{n}+1", "=SUM(A{r}:F{n})", "=B{r}+1"};
    QRandomGenerator random(42);
    for (int round = 0; round < 6; ++round) {
        const bool allowForward = round % 2 == 1;
        Sheet start(12);
        for (int row = 0; row < 10; ++row)
            start.setCell(row, 0, QString::number(row), QString::number(row));
        SheetCalculator calculator(start);
        for (int step = 0; step < 60; ++step) {
            const int row = random.bounded(10);
            const int col = random.bounded(6);
            QString raw;
            const int pick = random.bounded(10);
            if (pick < 3) {
                raw = QString::number(random.bounded(-20, 20));
            } else if (pick == 3) {
                raw = QString();
            } else {
                const QStringList &pool = allowForward && pick == 9 ? forward : backward;
                raw = pool[random.bounded(pool.size())];
                raw.replace("{r}", QString::number(row + 1))
                    .replace("{p}", QString::number(std::max(1, row)))
                    .replace("{n}", QString::number(row + 2));
            }
            calculator.setCell(row, col, raw);
            QCOMPARE(calculator.display(), recalculateSheet(calculator.state()));
        }
    }
}

void FormulaTest::calculatorReportsChangedCells()
{
    SheetCalculator calculator(sheetWith({"A1=1", "B1==A1*2", "C1==B1+1", "A2=5", "B2==A2"}));
    QCOMPARE(calculator.displayValue(0, 2), QStringLiteral("3"));
    const QList<CellPos> changed = calculator.setCell(0, 0, QStringLiteral("2"));
    QCOMPARE(changed, (QList<CellPos>{{0, 0}, {0, 1}, {0, 2}}));
    QCOMPARE(calculator.displayValue(0, 2), QStringLiteral("5"));
    // A formula typed into a cell starts from what the cell showed.
    calculator.setCell(1, 0, QStringLiteral("=A2+1"));
    QCOMPARE(calculator.state().value(1, 0), QStringLiteral("5"));
    QCOMPARE(calculator.displayValue(1, 0), QStringLiteral("8"));
}

void FormulaTest::loadedSheetCarriesOneRecalculation()
{
    Sheet loaded = sheetWith({"A1==A1+1", "B1=4", "C1==B1*2"});
    SheetCalculator calculator = SheetCalculator::fromLoadedSheet(loaded);
    QCOMPARE(calculator.state().value(0, 0), QStringLiteral("3"));
    QCOMPARE(calculator.displayValue(0, 0), QStringLiteral("6"));
    QCOMPARE(calculator.displayValue(0, 2), QStringLiteral("8"));
    // Editing another cell recalculates from the carried 3 again.
    calculator.setCell(1, 1, QStringLiteral("x"));
    QCOMPARE(calculator.displayValue(0, 0), QStringLiteral("6"));
}

void FormulaTest::differsOnlyInRows_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("original");
    QTest::addColumn<int>("distance");
    QTest::addColumn<bool>("expected");

    QTest::newRow("one row down") << "=A6*2+B6"
                                  << "=A5*2+B5" << 1 << true;
    QTest::newRow("more digits") << "=SUM(A10:C10)"
                                 << "=SUM(A9:C9)" << 1 << true;
    QTest::newRow("every run moves") << "=A6+B5"
                                     << "=A5+B5" << 1 << false;
    QTest::newRow("wrong distance") << "=A7"
                                    << "=A5" << 1 << false;
    QTest::newRow("other text") << "=A6*3"
                                << "=A5*2" << 1 << false;
    QTest::newRow("lower case stays") << "=UPPER(a6)"
                                      << "=UPPER(a5)" << 1 << false;
    QTest::newRow("leading zero stays") << "=A06+A6"
                                        << "=A05+A5" << 1 << false;
    QTest::newRow("equal leading zero") << "=A05+A6"
                                        << "=A05+A5" << 1 << true;
    QTest::newRow("row zero") << "=A0+A6"
                              << "=A0+A5" << 1 << true;
    QTest::newRow("nine digits") << "=A100000001"
                                 << "=A100000000" << 1 << false;
    QTest::newRow("dollars ignored") << "=$A$6*B$6"
                                     << "=A$5*$B5" << 1 << true;
    QTest::newRow("dollar joins digits") << "=A6$1"
                                         << "=A5$1" << 1 << false;
    QTest::newRow("dollar joins digits moved") << "=A6$2"
                                               << "=A6$1" << 1 << true;
    QTest::newRow("trailing dollar") << "=A6$"
                                     << "=A5" << 1 << true;
    QTest::newRow("longer text") << "=A6+1"
                                 << "=A5" << 1 << false;
    QTest::newRow("run glued to letters") << "=AB6C7"
                                          << "=AB5C6" << 1 << true;
    QTest::newRow("two rows down") << "=A7+B1000"
                                   << "=A5+B998" << 2 << true;
    QTest::newRow("digits run on") << "=A61"
                                   << "=A5" << 1 << false;
    QTest::newRow("beyond row runs") << "=A100000000"
                                     << "=A99999999" << 1 << false;
}

void FormulaTest::differsOnlyInRows()
{
    QFETCH(QString, formula);
    QFETCH(QString, original);
    QFETCH(int, distance);
    QFETCH(bool, expected);
    QCOMPARE(Formula::differsOnlyInRows(formula, original, distance), expected);
    // The pattern made from a text without "$" answers the same.
    const auto pattern = RowTemplate::of(original);
    QCOMPARE(bool(pattern), !original.contains(u'$'));
    if (pattern && !formula.contains(u'$'))
        QCOMPARE(pattern->matches(formula, distance), expected);
}

// Columns filled down with one formula shape each (and the odd different
// row) share parsed formulas between rows; what every cell shows must equal
// evaluating each formula text on its own, three passes in reading order.
void FormulaTest::filledDownSheetsMatchTextByTextEvaluation()
{
    // {r}: the row's number, {p}: the row above, {n}: the row below.
    const QStringList shapes{"=A{r}*2+B{r}",
                             "=SUM(A{r}:B{r})",
                             "=ROUND(C{r}/3, 2)",
                             "=ROUND(A{r}, B{r})",
                             "=IF(A{r}>5,\"hi\",\"lo\")",
                             "=IF(A{r}>=B{p}, A{r}-1, 'A{r}')",
                             "=UPPER(B{r})&'-'&A{r}",
                             "=LEN(a{r})",
                             "=A{r}B{r}",
                             "=A{r}.5+1",
                             "=SUM(1E{r}, A{r})",
                             "=SUM(A{r}:B{r}:C{r})",
                             "=POWER(A{r}, 2, B{r})",
                             "=POWER(A{r})",
                             "=$A$1*A{r}",
                             "=A$1+$B{r}",
                             "=A0{r}+1",
                             "=A{p}-A{r}",
                             "=MAX(A1:A{r})",
                             "=CONCATENATE(A{r}, 'B{r}', B{r})",
                             "=LEFT(A{r}, B{r})",
                             "=A{n}+1",
                             "=SUM(A{r}:C{n})",
                             "=MID(A{r}, 2, 3)&B{r}",
                             "=AVERAGE(A{r}, x{r}, 5)",
                             "=A{r}**2",
                             "=A{r} -B{r}",
                             "=COUNT(A{r}, B99999999{r})",
                             "=1+A{r}=2",
                             "=TEXT(A{r}, B{r})"};
    const QStringList values{"3", "-2", "0", "2.5", "-0.125", "1e21", "x", "", "12,5", "7", "ab"};
    auto fill = [](QString shape, int row) {
        return shape.replace("{r}", QString::number(row + 1))
            .replace("{p}", QString::number(row))
            .replace("{n}", QString::number(row + 2));
    };
    auto evaluateTextByText = [](const Sheet &sheet) {
        Sheet expected = sheet;
        for (int row = 0; row < sheet.rowCount(); ++row) {
            for (int col = 0; col < ColumnCount; ++col) {
                if (!isFormulaText(sheet.raw(row, col)))
                    expected.setValue(row, col, sheet.raw(row, col));
            }
        }
        for (int pass = 0; pass < 3; ++pass) {
            for (int row = 0; row < sheet.rowCount(); ++row) {
                for (int col = 0; col < ColumnCount; ++col) {
                    if (isFormulaText(sheet.raw(row, col)))
                        expected.setValue(row, col, evaluateFormula(sheet.raw(row, col), expected));
                }
            }
        }
        return expected;
    };
    QRandomGenerator random(11);
    for (int round = 0; round < 12; ++round) {
        const int rows = 24;
        Sheet sheet(rows);
        QStringList columnShapes;
        for (int col = 2; col < 7; ++col)
            columnShapes.append(shapes[random.bounded(shapes.size())]);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < 2; ++col) {
                const QString value = values[random.bounded(values.size())];
                sheet.setCell(row, col, value, value);
            }
            for (int col = 2; col < 7; ++col) {
                const int pick = random.bounded(12);
                if (pick == 0)
                    continue; // a gap in the column
                const QString &shape =
                    pick == 1 ? shapes[random.bounded(shapes.size())] : columnShapes[col - 2];
                const QString raw = fill(shape, row);
                sheet.setCell(row, col, raw, raw);
            }
        }
        const Sheet expected = evaluateTextByText(sheet);
        QCOMPARE(recalculateSheet(sheet), expected);
        QCOMPARE(SheetCalculator(sheet).display(), expected);

        // After edits the formulas still sharing a parsed form give the same as each text.
        SheetCalculator calculator(sheet);
        for (int edit = 0; edit < 4; ++edit) {
            const int row = random.bounded(rows);
            const int col = random.bounded(7);
            const QString raw = col < 2 ? values[random.bounded(values.size())]
                                        : fill(shapes[random.bounded(shapes.size())], row);
            calculator.setCell(row, col, raw);
            QCOMPARE(calculator.display(), evaluateTextByText(calculator.state()));
        }
    }
}

QTEST_GUILESS_MAIN(FormulaTest)
#include "test_formula.moc"
