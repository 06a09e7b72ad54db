#!/usr/bin/env python3
# Lists include loops between the units of the project (a unit is a .h and
# its .cpp together; tests left out). Run from the project root:
#   python3 scripts/include-loops.py
# Exits 1 when there is a loop.
import os,re,sys
from collections import defaultdict
root=sys.argv[1] if len(sys.argv)>1 else '.'
skip=('build','.git')
files=[]
for d,ds,fs in os.walk(root):
    ds[:]=[x for x in ds if x not in skip and not d.endswith('/tests') and x!='tests']
    for f in fs:
        if f.endswith(('.h','.cpp')): files.append(os.path.relpath(os.path.join(d,f),root))
inc=re.compile(r'#\s*include\s+"([^"]+)"')
unit=lambda p: p.rsplit('.',1)[0]
g=defaultdict(set)
for f in files:
    for m in inc.finditer(open(os.path.join(root,f),errors='ignore').read()):
        t=m.group(1)
        if os.path.exists(os.path.join(root,t)):
            if unit(t)!=unit(f): g[unit(f)].add(unit(t))
# tarjan
idx={};low={};st=[];on=set();out=[];c=[0]
sys.setrecursionlimit(10000)
def sc(v):
    idx[v]=low[v]=c[0];c[0]+=1;st.append(v);on.add(v)
    for w in g[v]:
        if w not in idx: sc(w);low[v]=min(low[v],low[w])
        elif w in on: low[v]=min(low[v],idx[w])
    if low[v]==idx[v]:
        comp=[]
        while True:
            w=st.pop();on.discard(w);comp.append(w)
            if w==v:break
        if len(comp)>1: out.append(sorted(comp))
for v in list(g):
    if v not in idx: sc(v)
for comp in out:
    print(len(comp),'units:',' '.join(comp))
    s=set(comp)
    for a in comp:
        print('   ',a,'->',' '.join(sorted(x for x in g[a] if x in s)))
print(len(out), 'loops')
sys.exit(1 if out else 0)
