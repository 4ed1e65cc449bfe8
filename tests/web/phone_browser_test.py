#!/usr/bin/env python3
"""The phone pages in a real browser: headless Chromium at 390x844 logs in to korvelta-web
(plain HTTP on 127.0.0.1) over a demo set, opens every page, compares its figures with the
command line's reports, and is refused for a wrong password, a missing right and an
ended session. Screenshots go to the directory given.

usage: phone_browser_test.py <korvelta-cli> <korvelta-web> <korvelta-admin> <screenshot dir>
"""
import datetime
import json
import os
import hashlib
import shutil
import socket
import sqlite3
import ssl
import stat
import urllib.request
import subprocess
import sys
import tempfile
import time
import urllib.parse
from decimal import Decimal

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as ec
from selenium.webdriver.support.ui import WebDriverWait

CLI, WEB, ADMIN, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
SET = "演示账套"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def money(text):
    return Decimal(text.replace(",", "").strip() or "0")


def cli(home, *args):
    out = subprocess.run([CLI, "--home", home, "--set", SET, *args], check=True, capture_output=True, text=True,
                         env={**os.environ, "KORVELTA_PASSWORD": ""})
    return out.stdout


def report_total(home, report, field, start, end, *extra):
    rows = json.loads(cli(home, "report", report, "--from", start, "--to", end, "--format", "json", *extra) or "[]")
    return sum((Decimal(str(r[field] or 0)) for r in rows), Decimal(0)), rows


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def check_tls(home):
    """HTTPS by default: a self-signed certificate made at first start, its fingerprint
    printed, the key for the owner alone; plain HTTP refused off the loopback."""
    refused = subprocess.run([WEB, "--home", home, "--set", SET, "--http", "--listen", "0.0.0.0:8080"], capture_output=True, text=True)
    check(refused.returncode == 2 and "回环" in refused.stderr, "plain HTTP refused on 0.0.0.0")
    port = free_port()
    server = subprocess.Popen([WEB, "--home", home, "--set", SET, "--listen", f"127.0.0.1:{port}"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        printed = server.stdout.readline().strip().rsplit("：", 1)[-1]
        check(f"https://127.0.0.1:{port}/" in server.stdout.readline(), "HTTPS server started")
        der = ssl.PEM_cert_to_DER_cert(ssl.get_server_certificate(("127.0.0.1", port)))
        served = ":".join(f"{b:02X}" for b in hashlib.sha256(der).digest())
        check(printed == served, f"printed fingerprint {printed} is the served certificate's")
        mode = stat.S_IMODE(os.stat(os.path.join(home, "web", "web.key")).st_mode)
        check(mode == 0o600, f"key file mode {oct(mode)}")
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        with urllib.request.urlopen(f"https://127.0.0.1:{port}/login", context=context) as r:
            check(r.status == 200 and "max-age" in (r.headers.get("Strict-Transport-Security") or ""), "login page over TLS")
    finally:
        server.terminate()
        server.wait(10)


def main():
    os.makedirs(SHOTS, exist_ok=True)
    home = tempfile.mkdtemp(prefix="kvweb-")
    try:
        run(home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)


def run(home):
    subprocess.run([ADMIN, "layout", home], check=True, capture_output=True)
    subprocess.run([CLI, "--home", home, "demo", SET, "--months", "1"], check=True, capture_output=True)
    # A clerk who may log in (the administrator's empty password) but lacks the phone right.
    db = sqlite3.connect(os.path.join(home, "data", SET + ".db"))
    db.execute("INSERT INTO ZlUserInfo(UserCode, UserName, UserPassWord, UserNote, UseState, UserWenTi, UserDaan) "
               "SELECT 'clerk', '店员', UserPassWord, '', 1, '', '' FROM ZlUserInfo WHERE UserCode='admin'")
    db.commit()
    db.close()

    check_tls(home)
    port = free_port()
    server = subprocess.Popen([WEB, "--home", home, "--set", SET, "--http", "--listen", f"127.0.0.1:{port}"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = server.stdout.readline()
    check(f"http://127.0.0.1:{port}/" in line, "server started: " + line.strip())
    base = f"http://127.0.0.1:{port}"

    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--window-size=390,844",
              "--lang=zh-CN", "--no-first-run", "--disable-extensions", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--metrics-recording-only"):
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_window_size(390, 844)
    # The page itself 390x844 as on the phone, whatever the window's frame takes.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    wait = WebDriverWait(driver, 10)
    try:
        def shot(name):
            driver.save_screenshot(os.path.join(SHOTS, name + ".png"))

        def page_size():
            return len(driver.page_source.encode("utf-8"))

        def login(code, password):
            driver.get(base + "/login")
            driver.find_element(By.ID, "code").clear()
            driver.find_element(By.ID, "code").send_keys(code)
            driver.find_element(By.ID, "password").send_keys(password)
            driver.find_element(By.ID, "login").click()

        # A wrong password: the login page again, with the program's message.
        login("admin", "wrong")
        wait.until(ec.presence_of_element_located((By.ID, "msg")))
        check("用户名或密码错误" in driver.find_element(By.ID, "msg").text, "wrong password refused")
        shot("01-wrong-password")

        # A clerk without the right.
        login("clerk", "")
        wait.until(ec.presence_of_element_located((By.ID, "msg")))
        check("没有查看该应用的权限" in driver.find_element(By.ID, "msg").text, "missing right refused")
        shot("02-no-right")

        # The owner.
        login("admin", "")
        wait.until(ec.presence_of_element_located((By.ID, "sales")))
        cookie = driver.get_cookie("kvsid")
        check(cookie is not None and cookie.get("httpOnly") and cookie.get("secure") and cookie.get("sameSite") == "Strict",
              f"session cookie is HttpOnly, Secure, SameSite=Strict: {cookie}")
        today = datetime.date.today()
        monday = today - datetime.timedelta(days=today.weekday())
        first = today.replace(day=1)
        last = (first + datetime.timedelta(days=32)).replace(day=1) - datetime.timedelta(days=1)
        for key, start, end in (("today", today, today), ("week", monday, monday + datetime.timedelta(days=6)),
                                ("month", first, last)):
            driver.get(base + "/sales?p=" + key)
            wait.until(ec.presence_of_element_located((By.ID, "sales")))
            s, e = start.isoformat(), end.isoformat()
            sales, _ = report_total(home, "TfrmDaySale", "总销售金额", s, e)
            returns, _ = report_total(home, "TfrmDaySale", "总销售金额", s, e, "--returns")
            profit, _ = report_total(home, "TfrmCountSpCos", "商品利润", s, e)
            shown = {k: money(driver.find_element(By.ID, k).text) for k in ("sales", "returns", "profit")}
            check(shown["sales"] == sales.quantize(Decimal("0.01")), f"{key} sales {shown['sales']} = report {sales}")
            check(shown["returns"] == returns.quantize(Decimal("0.01")), f"{key} returns {shown['returns']} = report {returns}")
            check(shown["profit"] == profit.quantize(Decimal("0.01")), f"{key} profit {shown['profit']} = report {profit}")
            bills = json.loads(cli(home, "bill", "list", "SXCH", "--from", s, "--to", e, "--state", "audited", "--format", "json") or "[]")
            check(int(driver.find_element(By.ID, "bills").text) == len(bills), f"{key} bills = bill list {len(bills)}")
            check(page_size() <= 200 * 1024, f"{key} page {page_size()} bytes")
            shot(f"03-sales-{key}")

        # A goods' stock, by the best seller of the month.
        driver.get(base + "/sales?p=month")
        best = driver.find_elements(By.CSS_SELECTOR, "#best a")
        check(len(best) > 0, "best-selling goods listed")
        code = urllib.parse.parse_qs(urllib.parse.urlparse(best[0].get_attribute("href")).query)["q"][0]
        goods = next(g for g in json.loads(cli(home, "goods", "list", "--format", "json")) if g["SpCode"] == code)
        # Typed into the page's own form: the pinyin code, the barcode, then the code.
        for key in (goods.get("IMCode"), goods.get("SpSN"), code):
            if not key:
                continue
            driver.get(base + "/stock")
            driver.find_element(By.ID, "q").send_keys(key)
            driver.find_element(By.ID, "find").click()
            wait.until(ec.presence_of_element_located((By.CSS_SELECTOR, ".goods, #none")))
            check(len(driver.find_elements(By.CSS_SELECTOR, f".goods[data-code='{code}']")) == 1, f"{code} found by {key}")
        card = driver.find_element(By.CSS_SELECTOR, f".goods[data-code='{code}']")
        stock = json.loads(cli(home, "stock", "--format", "json"))
        expected = sum((Decimal(str(r["SpCount"])) for r in stock if r["SpCode"] == code), Decimal(0))
        total = Decimal(card.find_element(By.CSS_SELECTOR, ".total").get_attribute("data-v"))
        check(total == expected, f"stock of {code}: page {total} = command line {expected}")
        shot("04-stock")

        # Receivables by partner, and one customer's open bills.
        driver.get(base + "/partners")
        wait.until(ec.presence_of_element_located((By.ID, "partners")))
        balances = {r["CusCode"]: r for r in json.loads(cli(home, "partners", "balances", "--format", "json"))}
        rows = driver.find_elements(By.CSS_SELECTOR, "#partners tr[data-code]")
        check(len(rows) == len(balances), f"partners listed {len(rows)} = {len(balances)}")
        customer = None
        for r in rows:
            c = r.get_attribute("data-code")
            cells = r.find_elements(By.CSS_SELECTOR, "td.n")
            check(money(cells[0].text) == Decimal(str(balances[c]["Receivable"])).quantize(Decimal("0.01")),
                  f"receivable of {c}")
            if customer is None and money(cells[0].text) > 0:
                customer = c
        shot("05-partners")
        check(customer is not None, "a customer owes something")
        driver.get(base + "/partner?code=" + urllib.parse.quote(customer))
        wait.until(ec.presence_of_element_located((By.ID, "open")))
        open_total = sum((money(r.find_elements(By.CSS_SELECTOR, "td.n")[1].text)
                          for r in driver.find_elements(By.CSS_SELECTOR, "#open tr[data-bill]")), Decimal(0))
        check(open_total == Decimal(str(balances[customer]["Receivable"])).quantize(Decimal("0.01")),
              f"open bills of {customer} add up to {open_total}")
        shot("06-partner-bills")

        # One bill.
        bill = driver.find_element(By.CSS_SELECTOR, "#open tr[data-bill] a")
        bill_code = bill.text
        bill.click()
        wait.until(ec.presence_of_element_located((By.ID, "lines")))
        shown_bill = json.loads(cli(home, "bill", "show", bill_code))
        check(bill_code in driver.find_element(By.ID, "header").text, "bill header shows its number")
        lines = driver.find_elements(By.CSS_SELECTOR, "#lines .line")
        check(len(lines) == len(shown_bill.get("lines", [])), f"bill lines {len(lines)} = {len(shown_bill.get('lines', []))}")
        shot("07-bill")

        # Stock warnings.
        driver.get(base + "/warnings")
        wait.until(ec.presence_of_element_located((By.ID, "warnings")))
        warnings = json.loads(cli(home, "stock", "warnings", "--format", "json") or "[]")
        check(len(driver.find_elements(By.CSS_SELECTOR, "#warnings tr[data-code]")) == len(warnings), f"warnings = {len(warnings)}")
        shot("08-warnings")

        # An ended session: the server no longer knows the id the browser holds.
        driver.delete_cookie("kvsid")
        driver.add_cookie({"name": "kvsid", "value": "0" * 64, "path": "/", "secure": True, "httpOnly": True, "sameSite": "Strict"})
        driver.get(base + "/sales")
        wait.until(ec.presence_of_element_located((By.ID, "msg")))
        check("登陆已过期" in driver.find_element(By.ID, "msg").text, "ended session gets its page")
        shot("09-expired")

        # Without a session a page leads to the login.
        driver.delete_all_cookies()
        driver.get(base + "/stock?q=x")
        check(driver.current_url.endswith("/login"), "no session: the login page")

        # Every page read is in the log under the operator.
        log = json.loads(cli(home, "log", "list", "--format", "json") or "[]")
        check(any("手机查看：/stock" in json.dumps(r, ensure_ascii=False) for r in log), "page reads are logged")
    finally:
        driver.quit()
        server.terminate()
        server.wait(10)


if __name__ == "__main__":
    main()
