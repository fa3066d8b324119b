// The application's style makes its own icons when first drawn: a menu bar
// built under it still shows the style's overflow icon when it needs it,
// and an icon made for a widget that has gone since is the style's plain one.

#include "TestMain.h"

#include "platform/widgets/DeferredIcons.h"
#include "platform/widgets/MenuLook.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include <memory>

using namespace zova;

namespace {

QImage Picture(const QIcon &icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

} // namespace

class TestDeferredIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_name = QApplication::style()->name();
        UseDeferredIcons();
    }

    void sameKindOfStyle()
    {
        QVERIFY(qobject_cast<DeferredIcons *>(QApplication::style()));
        QCOMPARE(ApplicationStyleName(), m_name);
        MenuLook look;
        QCOMPARE(look.baseStyle()->name(), m_name);
    }

    void menuBarOverflowIcon()
    {
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(m_name));
        QWidget window;
        auto *bar = new QMenuBar(&window);
        auto *extension = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(extension);
        QVERIFY(!extension->icon().isNull());
        const QImage expected = Picture(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar));
        QVERIFY(!expected.isNull());
        QCOMPARE(Picture(extension->icon()), expected);
    }

    void iconOutlivesItsWidget()
    {
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(m_name));
        auto *widget = new QWidget;
        const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, widget);
        delete widget;
        QCOMPARE(Picture(icon), Picture(plain->standardIcon(QStyle::SP_DialogOkButton)));
    }

private:
    QString m_name;
};

ZOVA_TEST_MAIN(TestDeferredIcons)
#include "tst_deferredicons.moc"
