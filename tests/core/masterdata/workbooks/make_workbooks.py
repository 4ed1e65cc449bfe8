# Writes the test workbooks' sources as Gnumeric XML; the committed .xls/.xlsx were made
# from them once, by a spreadsheet program, so that the reader meets files as others write
# them (the tests do not need it):
#   python3 make_workbooks.py
#   for f in goods employees; do
#     ssconvert -T Gnumeric_Excel:xlsx2 $f.gnumeric $f.xlsx
#     ssconvert -T Gnumeric_Excel:excel_biff8 $f.gnumeric $f.xls
#   done
# damaged.xls is an input on which FreeXL reads past its buffer; the reader refuses it first.
import sys
def cell(r,c,v):
    if v is None: return ''
    if isinstance(v,tuple):  # (value, format)
        return f'<gnm:Cell Row="{r}" Col="{c}" ValueType="40" ValueFormat="{v[1]}">{v[0]}</gnm:Cell>'
    if isinstance(v,(int,float)): return f'<gnm:Cell Row="{r}" Col="{c}" ValueType="40">{v}</gnm:Cell>'
    if v.startswith('='): return f'<gnm:Cell Row="{r}" Col="{c}">{v}</gnm:Cell>'
    v=v.replace('&','&amp;').replace('<','&lt;')
    return f'<gnm:Cell Row="{r}" Col="{c}" ValueType="60">{v}</gnm:Cell>'
def sheet(name,rows):
    cells=''.join(cell(r,c,v) for r,row in enumerate(rows) for c,v in enumerate(row))
    return f'<gnm:Sheet><gnm:Name>{name}</gnm:Name><gnm:MaxCol>20</gnm:MaxCol><gnm:MaxRow>{len(rows)}</gnm:MaxRow><gnm:Cells>{cells}</gnm:Cells></gnm:Sheet>'
def book(sheets):
    names=''.join(f'<gnm:SheetName>{n}</gnm:SheetName>' for n,_ in sheets)
    return ('<?xml version="1.0" encoding="UTF-8"?><gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
            f'<gnm:SheetNameIndex>{names}</gnm:SheetNameIndex><gnm:Sheets>'+''.join(sheet(n,r) for n,r in sheets)+'</gnm:Sheets></gnm:Workbook>')
goods=[["商品条码","商品编码","商品名称","规格型号","计量单位","预设进价","预设售价","库存上限","备注说明","其他"],
       ["6901234567892","00123","可口可乐","330ml","罐","1,234.50",3.5,"=2*3"," 冰镇 ",None],
       [None,"S002","雪碧",'=CONCATENATE("500","ml")',"瓶",2,4.25,None,None,None],
       [None,None,None,None,None,None,None,None,None,"只有不对应的列"],
       ["6900000000011",("7","00000"),"矿泉水",None,"瓶",None,"1.5",100,"多行",None]]
emps=[["工号","姓名","联系电话","入职日期","备注"],
      ["E001","张三","13800000000",("45000","yyyy-mm-dd"),None],
      ["E002","李四",None,"2023/5/6",None],
      ["E003","王五",None,45123,None],
      ["E004","赵六",None,None,"没有日期"]]
open('goods.gnumeric','w').write(book([("说明",[["本工作簿的第二个工作表是商品"]]),("商品",goods)]))
open('employees.gnumeric','w').write(book([("职员",emps)]))
