/*
 * Runs a command's steps: Execute() settles the target database before Do(), and flags keep
 * notification and name creation from repeating.
 */
#include "Platform/Public/ICommand.h"

#include <memory>

void Command::Execute()
{
    SetUpTarget();
    m_state = kDoing;
    Do();
}

void Command::ProcessNotification()
{
    if (m_notified)
        return;
    m_notified = true;
    DoNotify();
}

void Command::GetName(ZelString* name)
{
    if (!m_named && m_name.IsEmpty()) {
        // Set before CreateName() runs, so a null answer is not asked for again.
        m_named = true;
        std::unique_ptr<ZelString> made(CreateName());
        if (made)
            m_name = *made;
    }
    if (name)
        *name = m_name;
}

void Command::SetUpTarget()
{
    if (m_target == kItemListTarget && m_items.GetDataBase())
        m_targetDB = m_items.GetDataBase();
}
