/* A stand-in for the host application of integrated mode: it opens a window of its own with a
 * child window inside, starts the program with the child's handle as --owner-hwnd and reports
 * whether a visible window of the program is owned by the host's top-level window.
 *   owner_host.exe SECONDS PROGRAM [ARGUMENTS...]
 * Prints "owned <title>" and exits 0 once one is; exits 1 when none is within SECONDS. The
 * program is ended either way. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

struct Search {
    DWORD process;
    HWND owner;
    HWND found;
    int visible;
};

static BOOL CALLBACK visit(HWND window, LPARAM data) {
    struct Search* search = (struct Search*)data;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window)) return TRUE;
    ++search->visible;
    if (GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

static void pump(DWORD milliseconds) {
    DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: owner_host.exe SECONDS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int seconds = _wtoi(argv[1]);
    HINSTANCE instance = GetModuleHandleW(NULL);
    WNDCLASSW type = {0};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = instance;
    type.lpszClassName = L"OwnerHostWindow";
    RegisterClassW(&type);
    HWND host = CreateWindowExW(0, L"OwnerHostWindow", L"Owner host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                40, 40, 400, 300, NULL, NULL, instance, NULL);
    HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 40, host,
                                 NULL, instance, NULL);
    if (host == NULL || child == NULL) {
        fprintf(stderr, "owner_host: no host window\n");
        return 1;
    }

    wchar_t command[8192];
    int used = swprintf(command, 8192, L"\"%ls\" --owner-hwnd %lld", argv[2], (long long)(INT_PTR)child);
    for (int i = 3; i < argc && used > 0 && used < 8000; ++i)
        used += swprintf(command + used, 8192 - used, L" \"%ls\"", argv[i]);
    STARTUPINFOW startup = {0};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {0};
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) {
        fprintf(stderr, "owner_host: the program did not start (%lu)\n", GetLastError());
        return 1;
    }
    printf("host %lld child %lld\n", (long long)(INT_PTR)host, (long long)(INT_PTR)child);
    fflush(stdout);

    struct Search search = {started.dwProcessId, host, NULL, 0};
    for (int tick = 0; tick < seconds * 4 && search.found == NULL; ++tick) {
        pump(250);
        search.visible = 0;
        EnumWindows(visit, (LPARAM)&search);
        if (WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0) break;
    }
    int status = 1;
    if (search.found != NULL) {
        wchar_t title[256] = L"";
        GetWindowTextW(search.found, title, 256);
        printf("owned %ls\n", title);
        status = 0;
    } else {
        printf("not owned: %d visible windows of the program, none owned by the host\n", search.visible);
    }
    fflush(stdout);
    TerminateProcess(started.hProcess, 0);
    WaitForSingleObject(started.hProcess, 5000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    DestroyWindow(host);
    return status;
}
