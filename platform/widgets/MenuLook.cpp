/*
 * Draws a menu bar and its menus through a proxy style that changes two cases and hands the rest
 * to the base style. ApplyMenuLook creates one such style, shared by the bar and the menus found
 * below it at that moment.
 */
#include "platform/widgets/MenuLook.h"

#include "platform/widgets/DeferredIcons.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>

namespace zova {

// Based on a style of the same kind as the application's, which the proxy owns.
MenuLook::MenuLook() : QProxyStyle(QStyleFactory::create(ApplicationStyleName())) {}

void MenuLook::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const bool box = element == PE_IndicatorCheckBox || element == PE_IndicatorMenuCheckMark;
    if (box && qobject_cast<const QMenu *>(widget) && !(option->state & State_On))
        return; // unchecked: nothing
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuLook::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    // Sunken is how an open menu's title is marked, so that case is already drawn right. The focus
    // test limits the change to a bar held by the keyboard; a title merely under the mouse keeps
    // its usual look.
    if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)
        && widget && widget->hasFocus()) {
        // Held by the keyboard: drawn as when its menu is open.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // The option is const and belongs to the caller, so the extra state goes into a copy.
            QStyleOptionMenuItem shown = *item;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ApplyMenuLook(QMenuBar *bar)
{
    auto *look = new MenuLook;
    // setStyle does not take ownership; parenting the style to the bar frees it with the bar.
    look->setParent(bar);
    bar->setStyle(look);
    for (QMenu *menu : bar->findChildren<QMenu *>())
        menu->setStyle(look);
}

} // namespace zova
